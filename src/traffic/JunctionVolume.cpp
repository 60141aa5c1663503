/*
 * Sorts bodies by tag first, and only then searches for the matching agent component.
 */
#include "traffic/JunctionVolume.h"

#include "host/Object.h"
#include "host/physics/Collider.h"
#include "host/traffic/Pedestrians.h"
#include "host/traffic/RoadAgent.h"

namespace game {

// The mark is a flag, not a count: leaving one of two overlapping volumes clears it until the
// other's next stay call sets it again.
void markVehicleInside(host::Collider& other, bool inside) {
    host::Object& o = other.object();
    if (o.compareTag("Car")) {
        if (auto* car = o.getInParent<host::AICarController>()) car->INSIDE = inside;
    } else if (o.compareTag("Bcycle")) {
        if (auto* bike = o.getInParent<host::BicycleController>()) bike->insideLight = inside;
    }
}

host::PedestrianWalker* pedestrianOf(host::Collider& other) {
    host::Object& o = other.object();
    return o.compareTag("People") ? o.getInParent<host::PedestrianWalker>() : nullptr;
}

}  // namespace game
