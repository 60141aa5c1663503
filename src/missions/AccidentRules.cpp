#include "missions/AccidentRules.h"

#include "host/Math.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/World.h"
#include "missions/ParkingManager.h"

namespace game {

ParkingManager* levelManager(host::World& world) {
    host::Object* managerObject = world.findWithTag("Manager");
    return managerObject ? managerObject->get<ParkingManager>() : nullptr;
}

bool levelRunning(const ParkingManager* manager) {
    // The null test must come first, because the later checks go through the pointer.
    return manager && !manager->destroyed() && manager->enabled() && !manager->FinisheD;
}

void addOne(host::PrefStore& prefs, const char* key) {
    // An all-time total holds at the top of the int range instead of wrapping round.
    prefs.setInt(key, host::addSaturated(prefs.getInt(key), 1));
}

}  // namespace game
