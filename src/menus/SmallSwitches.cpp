/*
 * Deletes saved progress before requesting the garage, and hides an optional object when its
 * component wakes.
 */
#include "menus/SmallSwitches.h"

#include "host/Services.h"
#include "host/World.h"
#include "menus/SceneSwitch.h"
#include "missions/FirstRun.h"

namespace game {

void sil::sils() {
    deleteAllProgress(world().services().prefs());
    switchScene(world(), "garage");
}

void kapat::awake() {
    show(harita, false);
}

void gereksiz::awake() {
    show(sehir, false);
}

}  // namespace game
