/*
 * Hold and release write opposite handbrake and player-control values to the same vehicle, so
 * whichever event came last decides its state.
 */
#include "missions/dur.h"

#include "host/Object.h"
#include "host/physics/Collider.h"
#include "host/vehicle/VehicleController.h"

namespace game {

void dur::start() {
    hold();
}

void dur::onTriggerEnter(host::Collider& other) {
    const host::Object& body = other.object();
    // A body with neither tag changes nothing.
    if (body.compareTag("engel2"))
        hold();
    else if (body.compareTag("parket"))
        release();
}

void dur::hold() {
    if (!muhtardur) return;
    // The engine keeps running: the vehicle waits, it is not switched off.
    muhtardur->handbrakeInput = 1;
    muhtardur->engineRunning = true;
    muhtardur->playerControl = false;
}

void dur::release() {
    // Shown ahead of the vehicle check, so the panel appears even when no vehicle is set.
    if (gameover) gameover->setActive(true);
    if (!muhtardur) return;
    muhtardur->handbrakeInput = 0;
    muhtardur->engineRunning = true;
    muhtardur->playerControl = true;
}

}  // namespace game
