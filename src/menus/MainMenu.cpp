/*
 * The overlay goes up before the switch and comes down again if switchScene() reports failure.
 */
#include "menus/MainMenu.h"

#include "host/Services.h"
#include "host/World.h"
#include "menus/SceneSwitch.h"

namespace game {

void MainMenu::LoadLevel(const std::string& name) {
    show(Loading, true);
    if (!switchScene(world(), name)) show(Loading, false);
}

void MainMenu::Exit() {
    world().services().application.quit();
}

}  // namespace game
