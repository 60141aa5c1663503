/*
 * Checks once, at start, whether the object's needs are met; either one missing switches it off,
 * and nothing here re-enables it.
 */
#include "menus/HiddenWithout.h"

#include "host/Object.h"
#include "host/Services.h"
#include "host/World.h"

namespace game {

void HiddenWithout::start() {
    host::Services& services = world().services();
    const bool missing = (quit && !services.application.canQuit()) ||
                         (!setting.empty() && services.config.text(setting).empty());
    if (missing) object().setActive(false);
}

}  // namespace game
