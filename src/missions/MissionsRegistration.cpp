#include "missions/MissionsRegistration.h"

#include "host/Registry.h"
#include "missions/AccidentsRegistration.h"
#include "missions/CargoRegistration.h"
#include "missions/ParkingRegistration.h"
#include "missions/TimedRemover.h"
#include "missions/TriggersRegistration.h"

namespace game {

void registerMissions(host::Registry& registry) {
    registry.add<TimedRemover>()
        .field("delay", &TimedRemover::delay)
        .field("hideOnly", &TimedRemover::hideOnly)
        .op("Restart", &TimedRemover::Restart);
    registerParking(registry);
    registerTriggers(registry);
    registerAccidents(registry);
    registerCargo(registry);
}

}  // namespace game
