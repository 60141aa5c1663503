/*
 * Gathers the tagged objects once in start; ac and doldur then work through that list, so objects
 * tagged later are left out.
 */
#include "economy/sos.h"

#include <algorithm>

#include "host/Object.h"
#include "host/World.h"
#include "host/vehicle/VehicleController.h"

namespace game {

namespace {
constexpr const char* kPlayerTag = "Player";
}  // namespace

void sos::start() {
    W1P = world().findAllWithTag(kPlayerTag);
}

void sos::ac() {
    for (host::Object* o : W1P)
        if (o) o->setActive(true);
}

void sos::doldur() {
    // Several tagged colliders of one vehicle still fill its tank only once.
    std::vector<host::VehicleController*> filled;
    for (host::Object* o : W1P) {
        if (!o) continue;
        host::VehicleController* vehicle = o->getInParent<host::VehicleController>();
        arackontrol_ = vehicle;
        // Two tagged parts under one vehicle holding 20 fuel bring it to 120, not 220, since the
        // second finds it in filled.
        if (!vehicle || std::find(filled.begin(), filled.end(), vehicle) != filled.end()) continue;
        vehicle->fuelLevel += kFill;
        filled.push_back(vehicle);
    }
}

}  // namespace game
