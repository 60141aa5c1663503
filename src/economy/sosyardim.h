#pragma once
// The SOS fill-up: a free splash of fuel into the vehicle, then a paid roadside fill at the
// scene's fuel station.
#include "host/Component.h"

namespace host {
class VehicleController;
}  // namespace host

namespace game {

class FuelStation;

class sosyardim : public host::Component {
    HOST_COMPONENT(sosyardim)
public:
    host::VehicleController* arac = nullptr;  // found at start
    FuelStation* yakit = nullptr;             // found at start

    void start() override;
    // 50 fuel for nothing, then the station's 250 sale of another 50.
    void sosfuel();
};

}  // namespace game
