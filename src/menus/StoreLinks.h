#pragma once
// The store pages the menus open. Their addresses are settings of the game (the settings
// file's "store.*" entries), so a scene names the page, not its address.
#include <string>

namespace host {
class World;
}  // namespace host

namespace game {

inline constexpr const char* kRateUsKey = "store.rateUs";
inline constexpr const char* kMoreGamesKey = "store.moreGames";

// A menu button's argument: an address with its scheme ("https://...") is opened as it is; any
// other text names a setting ("store.rateUs") whose address is opened. An empty address or a
// setting that is not there opens nothing and says so in the log.
bool openStoreLink(host::World& world, const std::string& argument);

}  // namespace game
