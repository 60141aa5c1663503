#pragma once
// The saved game's first-run seeding (levels, money, the first truck and its starting parts)
// and the whole-store reset behind the delete-data actions.
namespace host {
class PrefStore;
}

namespace game {

// Seeds the store unless "FirstRun" already reads 3. The entry menu and the garage both call
// it, so whichever opens first on an empty store starts the same fresh game.
void seedFirstRun(host::PrefStore& prefs);
// Forgets every saved key; the next entry menu or garage to open seeds again.
void deleteAllProgress(host::PrefStore& prefs);

}  // namespace game
