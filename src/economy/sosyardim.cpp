#include "economy/sosyardim.h"

#include "economy/FuelStation.h"
#include "host/World.h"
#include "host/vehicle/VehicleController.h"

namespace game {

void sosyardim::start() {
    arac = world().findFirst<host::VehicleController>();
    yakit = world().findFirst<FuelStation>();
}

void sosyardim::sosfuel() {
    // A vehicle placed after this started is found when the driver first calls for help.
    if (!arac) arac = world().findFirst<host::VehicleController>();
    if (arac) arac->yolbenzin();
    if (yakit) yakit->sosyardimfuel();
}

}  // namespace game
