#include "menus/StoreLinks.h"

#include "host/Log.h"
#include "host/Services.h"
#include "host/World.h"

namespace game {

bool openStoreLink(host::World& world, const std::string& argument) {
    // An address has a scheme ("https://", "market://"); anything else names a setting.
    const bool isAddress = argument.find(':') != std::string::npos;
    const std::string address = isAddress ? argument : world.services().config.text(argument);
    if (address.empty()) {
        host::log("menus: no store address for \"" + argument + "\" in the game's settings");
        return false;
    }
    return world.services().application.openUrl(address);
}

}  // namespace game
