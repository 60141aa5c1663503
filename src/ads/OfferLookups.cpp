/*
 * Finds payout targets on demand and switches optional panels.
 */
#include "ads/OfferLookups.h"

#include "economy/FuelStation.h"
#include "host/Object.h"
#include "host/World.h"
#include "host/vehicle/VehicleController.h"
#include "missions/ParkingManager.h"

namespace game {

namespace {

// Stores what it finds through ref, so the world is searched only while the caller's field is
// null; a miss leaves it null and the next call tries again.
template <class T>
T* lookUpNow(host::World& world, T*& ref) {
    if (!ref) ref = world.findFirst<T>();
    return ref;
}

}  // namespace

host::VehicleController* vehicleNow(host::World& world, host::VehicleController*& ref) {
    return lookUpNow(world, ref);
}

FuelStation* stationNow(host::World& world, FuelStation*& ref) {
    return lookUpNow(world, ref);
}

ParkingManager* managerNow(host::World& world, ParkingManager*& ref) {
    return lookUpNow(world, ref);
}

void showObject(host::Object* object, bool shown) {
    if (object) object->setActive(shown);
}

}  // namespace game
