#include "missions/FuelGauge.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/Math.h"
#include "host/Object.h"
#include "host/Time.h"
#include "host/World.h"
#include "host/ui/Image.h"
#include "host/ui/Label.h"
#include "host/vehicle/VehicleController.h"

namespace game {

namespace {
constexpr const char* kPlayerTag = "Player";
// A search walks the whole scene, so a gauge without a vehicle looks only now and then.
constexpr float kLookupInterval = 0.5f;
}  // namespace

void FuelGauge::update() {
    if (!vehicle) {
        lookupWait_ -= world().time().deltaTime();
        if (lookupWait_ > 0) return;
        lookupWait_ = kLookupInterval;
        if (host::Object* player = world().findWithTag(kPlayerTag)) {
            vehicle = player->get<host::VehicleController>();
            if (!vehicle) {
                auto below = player->getInChildren<host::VehicleController>();
                if (!below.empty()) vehicle = below.front();
            }
        }
        if (!vehicle) return;
    }
    const float capacity = vehicle->fuelCapacity > 0 ? vehicle->fuelCapacity : 1;
    // The game's fuel sales add without a cap, so the bar stops at full.
    const float share = std::clamp(vehicle->fuelLevel / capacity, 0.0f, 1.0f);
    if (bar) {
        bar->fillAmount = share;
        bar->color = share < lowFraction ? lowColor : color;
    }
    if (text)
        text->setText(std::to_string(host::saturatedInt(std::ceil(std::max(0.0f, vehicle->fuelLevel)))) +
                      " L");
}

}  // namespace game
