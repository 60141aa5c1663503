/*
 * Steps the junction through the four phases in semState with timed coroutines that hand over to
 * one another. SetFlow starts a phase, its last timed wait ends in StartFlick, update drives Flick
 * until the count is reached, and EndFlick leads on to Red, whose wait calls ChangeSemaphoreState.
 * Phase 0 also puts yellow before and after its green. The steps share curCarLights, so a phase
 * must leave it in place until its Red has run.
 */
#include "traffic/TSemaphoreSystem.h"

#include "host/World.h"
#include "traffic/Flicker.h"
#include "traffic/JunctionVolume.h"
#include "traffic/LampSteps.h"

namespace game {

using host::Sequence;
namespace wait = host::wait;

void TSemaphoreSystem::awake() {
    lightReds(firstWayCarLights);
    lightReds(secondWayCarLights);
    lightReds(firstWayPeopleLights);
    lightReds(secondWayPeopleLights);
}

// The count is tested before the clock, so a maxFlickCount of 0 ends the flicker on the first
// update without a tick.
void TSemaphoreSystem::update() {
    if (!greenFlicking) return;
    if (currentFlickCount >= maxFlickCount) {
        EndFlick();
        return;
    }
    currentFlickRate -= world().time().deltaTime();
    if (currentFlickRate < 0) Flick();
}

void TSemaphoreSystem::onTriggerStay(host::Collider& other) {
    markVehicleInside(other, true);
}
void TSemaphoreSystem::onTriggerExit(host::Collider& other) {
    markVehicleInside(other, false);
}

void TSemaphoreSystem::SetFlow() {
    switch (semState) {
        case 0:
            curCarLights = firstWayCarLights;
            startSequence(YellowOn());
            break;
        // Relies on phase 0 having put the first way into curCarLights; this phase does not choose
        // a way itself.
        case 1:
            startSequence(Arrow());
            break;
        case 2:
            curCarLights = secondWayCarLights;
            startSequence(Arrow());
            break;
        case 3:
            startSequence(PeopleLights());
            break;
        default:
            break;
    }
}

void TSemaphoreSystem::ChangeSemaphoreState() {
    // Phase 3 wraps to phase 0: (3 + 1) % 4 = 0.
    semState = (semState + 1) % 4;
    SetFlow();
}

void TSemaphoreSystem::StartFlick() {
    greenFlicking = true;
    currentFlickCount = 0;
    currentFlickRate = flickRate;
}

void TSemaphoreSystem::Flick() {
    const bool on = flickerTick(currentFlickRate, flickRate, currentFlickerState, currentFlickCount);
    switch (semState) {
        case 0:
            greenGlow(curCarLights, on);
            greenGlow(secondWayPeopleLights, on);
            break;
        case 1:
        case 2:
            arrowGlow(curCarLights, on);
            break;
        case 3:
            // This flicker switches the pedestrian green itself, so every tick is announced.
            for (auto* l : firstWayPeopleLights) l->ChangeGreen(on);
            for (auto* l : secondWayPeopleLights) l->ChangeGreen(on);
            break;
        default:
            break;
    }
}

void TSemaphoreSystem::EndFlick() {
    // Cleared before the next sequence starts. Left set, it would make update call EndFlick again
    // on the next frame and start that sequence twice.
    greenFlicking = false;
    switch (semState) {
        case 0:
            carsGreenToYellow(curCarLights);
            peopleStop(secondWayPeopleLights);
            startSequence(YellowOff());
            break;
        case 1:
        case 2:
            setArrow(curCarLights, false);
            startSequence(Red());
            break;
        case 3:
            peopleStop(firstWayPeopleLights);
            peopleStop(secondWayPeopleLights);
            // curCarLights still holds the second way here, so Red lights those lamps again, and
            // its wait separates the pedestrian phase from the first way's next yellow.
            startSequence(Red());
            break;
        default:
            break;
    }
}

Sequence TSemaphoreSystem::YellowOn() {
    setYellow(curCarLights, true);
    co_await wait::seconds(yellowTime);
    startSequence(Green());
}

Sequence TSemaphoreSystem::Green() {
    carsGo(curCarLights);
    peopleGo(secondWayPeopleLights);
    co_await wait::seconds(greenTime);
    StartFlick();
}

Sequence TSemaphoreSystem::YellowOff() {
    setYellow(curCarLights, true);
    co_await wait::seconds(yellowTime);
    setYellow(curCarLights, false);
    startSequence(Red());
}

Sequence TSemaphoreSystem::Red() {
    lightReds(curCarLights);
    co_await wait::seconds(redTime);
    ChangeSemaphoreState();
}

Sequence TSemaphoreSystem::Arrow() {
    setArrow(curCarLights, true);
    co_await wait::seconds(arrowTime);
    StartFlick();
}

Sequence TSemaphoreSystem::PeopleLights() {
    peopleGo(firstWayPeopleLights);
    peopleGo(secondWayPeopleLights);
    co_await wait::seconds(peopleTime);
    StartFlick();
}

}  // namespace game
