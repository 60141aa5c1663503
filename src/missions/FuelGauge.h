#pragma once
// The fuel gauge of a level's HUD: the player's tank as a filled bar and in litres, the bar
// turning red when the tank runs low.
#include "host/Color.h"
#include "host/Component.h"

namespace host {
class Image;
class Label;
class VehicleController;
}  // namespace host

namespace game {

class FuelGauge : public host::Component {
    HOST_COMPONENT(FuelGauge)
public:
    host::Image* bar = nullptr;   // a filled image; its fill follows the tank
    host::Label* text = nullptr;  // "42 L"
    float lowFraction = 0.2f;     // below this share of the tank the bar turns `lowColor`
    host::Color color{0.18f, 0.62f, 0.29f, 1};
    host::Color lowColor{0.86f, 0.2f, 0.16f, 1};
    // The player's vehicle, found when the gauge first sees it (the level may place it late).
    host::VehicleController* vehicle = nullptr;

    void update() override;

private:
    float lookupWait_ = 0;  // seconds until the next search for a vehicle
};

}  // namespace game
