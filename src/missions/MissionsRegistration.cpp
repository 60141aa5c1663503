/*
 * Puts the mission components into one registry, some directly and the rest through a helper for
 * each group.
 */
#include "missions/MissionsRegistration.h"

#include "host/Registry.h"
#include "host/ui/Image.h"
#include "host/ui/Label.h"
#include "host/vehicle/VehicleController.h"
#include "missions/AccidentsRegistration.h"
#include "missions/BayArrow.h"
#include "missions/CargoRegistration.h"
#include "missions/FuelGauge.h"
#include "missions/ParkingRegistration.h"
#include "missions/TimedRemover.h"
#include "missions/parket.h"
#include "missions/TriggersRegistration.h"

namespace game {

void registerMissions(host::Registry& registry) {
    // The quoted name is independent of the member pointer: renaming the C++ member leaves the
    // registered name unchanged.
    registry.add<TimedRemover>()
        .field("delay", &TimedRemover::delay)
        .field("hideOnly", &TimedRemover::hideOnly)
        .op("Restart", &TimedRemover::Restart);
    registerParking(registry);
    registerTriggers(registry);
    registerAccidents(registry);
    registerCargo(registry);
    // The gauge's lookupWait_ stays out because it is only running state. A vehicle already set
    // through its field makes update() skip the search for the tagged player.
    registry.add<FuelGauge>()
        .field("bar", &FuelGauge::bar)
        .field("text", &FuelGauge::text)
        .field("lowFraction", &FuelGauge::lowFraction)
        .field("color", &FuelGauge::color)
        .field("lowColor", &FuelGauge::lowColor)
        .field("vehicle", &FuelGauge::vehicle);
    registry.add<BayArrow>()
        .field("arrow", &BayArrow::arrow)
        .field("distance", &BayArrow::distance)
        .field("player", &BayArrow::player)
        .field("bay", &BayArrow::bay);
}

}  // namespace game
