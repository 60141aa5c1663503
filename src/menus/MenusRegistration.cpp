#include "menus/MenusRegistration.h"

#include "host/Registry.h"
#include "menus/MainUtility.h"

namespace game {

void registerMenus(host::Registry& registry) {
    registry.add<MainUtility>();
}

}  // namespace game
