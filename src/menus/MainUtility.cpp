#include "menus/MainUtility.h"

#include "host/Services.h"
#include "host/World.h"
#include "host/render/Camera.h"
#include "missions/FirstRun.h"

namespace game {

namespace {
constexpr int kMenuQuality = 3;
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

}  // namespace game
