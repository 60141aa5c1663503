#pragma once
// What the parked cars and the obstacles agree on when the truck hits them: which level they
// count against, whether it is still being played, and how a lasting counter goes up.
namespace host {
class PrefStore;
class World;
}  // namespace host

namespace game {

class ParkingManager;

// The manager of the object tagged "Manager"; null when there is none.
ParkingManager* levelManager(host::World& world);

// Accidents count only while the level is still being played: not once it was failed (the
// manager is destroyed), scored or timed out (the manager switched off).
bool levelRunning(const ParkingManager* manager);

void addOne(host::PrefStore& prefs, const char* key);

}  // namespace game
