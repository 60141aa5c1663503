/*
 * Shows the length of the car's velocity, so reversing and sliding sideways count as speed too.
 * The label is written only when the rounded number changes.
 */
#include "decor/Speedometer.h"

#include <cmath>
#include <string>

#include "host/Object.h"
#include "host/World.h"
#include "host/physics/Rigidbody.h"
#include "host/ui/Label.h"

namespace game {

void Speedometer::start() {
    if (!label) label = object().get<host::Label>();
    update();
}

void Speedometer::update() {
    host::Object* car = target && target->activeInHierarchy() ? target : world().findWithTag("Player");
    float metresPerSecond = 0;
    // Without a car or a rigidbody the speed stays 0 and the readout shows 0 km/h.
    if (car)
        if (const host::Rigidbody* rb = car->getInParent<host::Rigidbody>())
            metresPerSecond = host::length(rb->velocity());
    const int kmh = static_cast<int>(std::lround(metresPerSecond * 3.6f));
    if (kmh == shown_ || !label) return;
    shown_ = kmh;
    label->setText(std::to_string(kmh) + " km/h");
}

}  // namespace game
