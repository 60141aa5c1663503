/*
 * Keeps a junction side's go/stop states current from lamp events and passes them on to the
 * walkers in its volume. Lamp listeners set three flags; trigger calls keep the crossing list and
 * mark walkers and vehicles. Leaving walkers come off the list at once but keep their marks for
 * another second.
 */
#include "traffic/SemaphoreMovementSide.h"

#include <algorithm>

#include "host/traffic/Pedestrians.h"
#include "traffic/JunctionVolume.h"
#include "traffic/LampViews.h"

namespace game {

void SemaphoreMovementSide::awake() {
    // Never removed: the lamps belong to the same junction and live as long as the side.
    for (auto* lamp : carSemaphores) {
        if (!lamp) continue;
        lamp->OnCarGreenChanged.add([this](bool on) { forwardMoveState = on; }, this);
        lamp->OnArrowChanged.add([this](bool on) { arrowMoveState = on; }, this);
    }
    for (auto* lamp : peopleSemaphores)
        if (lamp) lamp->OnPeopleGreenChanged.add([this](bool on) { peopleMoveState = on; }, this);
}

bool SemaphoreMovementSide::IsPassersbiesMoving() const {
    // Standing walkers, below 0.1 in speed, do not count; an empty crossing gives false.
    for (const auto* walker : passersbies)
        if (walker && walker->speed >= 0.1f) return true;
    return false;
}

void SemaphoreMovementSide::onTriggerEnter(host::Collider& other) {
    if (auto* walker = pedestrianOf(other)) passersbies.push_back(walker);
}

void SemaphoreMovementSide::onTriggerStay(host::Collider& other) {
    if (auto* walker = pedestrianOf(other)) {
        walker->INSIDE = true;
        // Refreshed on each stay call, so a light that changes reaches walkers already on the
        // crossing.
        walker->RED = !peopleMoveState;
    }
    markVehicleInside(other, true);
}

void SemaphoreMovementSide::onTriggerExit(host::Collider& other) {
    markVehicleInside(other, false);
    if (auto* walker = pedestrianOf(other)) {
        startSequence(release(walker));
        auto it = std::find(passersbies.begin(), passersbies.end(), walker);
        // Removes one entry per exit, matching the one added per entry.
        if (it != passersbies.end()) passersbies.erase(it);
    }
}

host::Sequence SemaphoreMovementSide::release(host::PedestrianWalker* walker) {
    // The walker may be destroyed during the wait, so a handle is kept and checked afterwards.
    const host::Handle<host::PedestrianWalker> kept = walker;
    co_await host::wait::seconds(1);
    walker = kept.get();
    if (!walker) co_return;
    walker->INSIDE = false;
    walker->RED = false;
    walker->animationState = walker->lastAnimationState;
}

}  // namespace game
