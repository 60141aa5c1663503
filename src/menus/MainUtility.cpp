#include "menus/MainUtility.h"

#include "host/Input.h"
#include "host/Math.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/render/Camera.h"
#include "menus/SceneSwitch.h"
#include "menus/StoreLinks.h"
#include "missions/FirstRun.h"

namespace game {

namespace {
constexpr int kMenuQuality = 3;
// The float operands matter: integer division would give 1.
constexpr float kMenuAspect = 16.0f / 9.0f;
}  // namespace

void MainUtility::awake() {
    host::Services& services = world().services();
    services.graphics.setQualityLevel(kMenuQuality);
    // The menu is laid out for 16:9 whatever the screen's shape, so its camera keeps that
    // aspect even when the window says otherwise.
    if (host::Camera* camera = host::Camera::main(world())) camera->setAspect(kMenuAspect);
    seedFirstRun(services.prefs());
}

void MainUtility::update() {
    auto* input = world().system<host::Input>();
    if (!input) return;
    // Escape is the device's back button.
    // Where the game cannot close itself there is nothing to confirm.
    if (input->getKeyDown(host::KeyCode::Escape) && world().services().application.canQuit())
        toggle(exitMenu);
    // A developer's shortcut to mission money, not a player's.
    if (input->getKeyDown(host::KeyCode::E) && world().services().config.developerKeys()) {
        host::PrefStore& prefs = world().services().prefs();
        prefs.setInt(host::keys::kCoins,
                     host::addSaturated(prefs.getInt(host::keys::kCoins), kDeveloperCoins));
    }
}

// This and the two methods below write no preference here, and awake() sets kMenuQuality again
// whenever a MainUtility starts.
void MainUtility::yuksek() {
    world().services().graphics.setQualityLevel(4);
}
void MainUtility::orta() {
    world().services().graphics.setQualityLevel(2);
}
void MainUtility::dusuk() {
    world().services().graphics.setQualityLevel(0);
}

void MainUtility::giris() {
    switchScene(world(), "giris");
}

void MainUtility::Exit() {
    // Where the game cannot close itself, the confirmation goes and the entry menu stays.
    if (!world().services().application.canQuit()) show(exitMenu, false);
    world().services().application.quit();
}

void MainUtility::SetTrue(host::Object* target) {
    show(target, true);
}
void MainUtility::SetFalse(host::Object* target) {
    show(target, false);
}
void MainUtility::ToggleObject(host::Object* target) {
    toggle(target);
}

void MainUtility::LoadLevel(const std::string& name) {
    show(Loading, true);
    // The overlay is already up at this point, so a refused switch has to hide it again or it
    // would stay over the menu.
    if (!switchSceneWhenLoaded(world(), name)) show(Loading, false);
}

void MainUtility::OpenURL(const std::string& val) {
    openStoreLink(world(), val);
}

}  // namespace game
