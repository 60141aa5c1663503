/*
 * Runs each junction as a chain of timed sequences, where every step starts the next. A phase
 * lights its lamps, waits, then calls StartFlick(); from there update() drives the flashing and
 * EndFlick() closes the phase. Red() follows, and ChangeSemaphoreState() picks the next phase.
 * flickType must be set before a phase starts, since it tells Flick() and EndFlick() which lamps
 * they handle. The variants differ in their phase order and in how they treat the arrow.
 */
#include "traffic/SemaphoreSystems.h"

#include "host/World.h"
#include "traffic/Flicker.h"
#include "traffic/JunctionVolume.h"
#include "traffic/LampSteps.h"

namespace game {

using host::Sequence;
namespace wait = host::wait;

// --- SemaphoreSystem ---

void SemaphoreSystem::update() {
    if (!greenFlicking) return;
    // Tested before the clock advances, so the phase closes on the update after the last
    // switch-off.
    if (currentFlickCount >= maxFlickCount) {
        EndFlick();
        return;
    }
    // No carry-over: a tick lasts at least flickRate, and a long frame gives one tick only.
    currentFlickRate -= world().time().deltaTime();
    if (currentFlickRate < 0) Flick();
}

// Only switch-offs count: starting from a false state with maxFlickCount 3, the ticks give on,
// off, on, off, on, off, six in all, and the state ends false for the next run.
bool SemaphoreSystem::tick() {
    return flickerTick(currentFlickRate, flickRate, currentFlickerState, currentFlickCount);
}

void SemaphoreSystem::onTriggerStay(host::Collider& other) {
    markVehicleInside(other, true);
}
void SemaphoreSystem::onTriggerExit(host::Collider& other) {
    markVehicleInside(other, false);
}

// --- OneWaySemaphoreSystem ---

void OneWaySemaphoreSystem::Awake() {
    // Everything starts at red, so no direction has green before the first phase.
    lightReds(firstWayCarLights);
    lightReds(allPeopleLights);
    curCarLights = firstWayCarLights;
}

void OneWaySemaphoreSystem::SetFlow() {
    // Pedestrians get green at once, as the cars are already at red; cars first pass through
    // yellow.
    if (peopleSemaphoreState) {
        flickType = FlickType::PeopleGreen;
        startSequence(PeopleLights());
    } else {
        flickType = FlickType::CarGreen;
        startSequence(YellowOn());
    }
}

void OneWaySemaphoreSystem::ChangeSemaphoreState() {
    // Flipping the flag makes car and pedestrian phases alternate.
    peopleSemaphoreState = !peopleSemaphoreState;
    SetFlow();
}

void OneWaySemaphoreSystem::StartFlick() {
    greenFlicking = true;
    currentFlickCount = 0;
    // A full interval passes before the first tick. The flicker state is not reset here.
    currentFlickRate = flickRate;
}

void OneWaySemaphoreSystem::Flick() {
    const bool on = tick();
    if (flickType == FlickType::CarGreen)
        greenGlow(curCarLights, on);
    else if (flickType == FlickType::PeopleGreen)
        greenGlow(allPeopleLights, on);
}

void OneWaySemaphoreSystem::EndFlick() {
    // Cleared first so that update() stops ticking while the closing sequences run.
    greenFlicking = false;
    if (flickType == FlickType::PeopleGreen) {
        peopleStop(allPeopleLights);
        startSequence(Red());
    } else if (flickType == FlickType::CarGreen) {
        carsGreenToYellow(curCarLights);
        startSequence(YellowOff());
    }
}

Sequence OneWaySemaphoreSystem::YellowOn() {
    // The red stays lit: red and yellow show together.
    setYellow(curCarLights, true);
    co_await wait::seconds(yellowTime);
    startSequence(Green());
}

Sequence OneWaySemaphoreSystem::Green() {
    carsGo(curCarLights);
    co_await wait::seconds(greenTime);
    StartFlick();
}

Sequence OneWaySemaphoreSystem::YellowOff() {
    // carsGreenToYellow() has already lit the yellow; repeating it raises no event.
    setYellow(curCarLights, true);
    co_await wait::seconds(yellowTime);
    setYellow(curCarLights, false);
    startSequence(Red());
}

Sequence OneWaySemaphoreSystem::Red() {
    lightReds(curCarLights);
    // A pause with every light red, which lets the junction empty before the next phase.
    co_await wait::seconds(redTime);
    ChangeSemaphoreState();
}

Sequence OneWaySemaphoreSystem::PeopleLights() {
    peopleGo(allPeopleLights);
    co_await wait::seconds(peopleTime);
    StartFlick();
}

// --- StandardSemaphoreSystem ---

void StandardSemaphoreSystem::Awake() {
    OneWaySemaphoreSystem::Awake();
    lightReds(secondWayCarLights);
    // Remembers the way each cycle begins with.
    cachedWay = blockFirstWay;
}

void StandardSemaphoreSystem::serveWay() {
    curCarLights = blockFirstWay ? firstWayCarLights : secondWayCarLights;
}

void StandardSemaphoreSystem::SetFlow() {
    // From 0 the cycle runs 1 and 2 for cars, 3 and 4 for arrows, and 5 for pedestrians. The way
    // flips between phases, so each way gets one green and one arrow.
    semState = (semState + 1) % 6;
    serveWay();
    if (semState <= 2) {
        flickType = FlickType::CarGreen;
        startSequence(YellowOn());
    } else if (semState <= 4) {
        flickType = FlickType::Arrow;
        startSequence(Arrow());
    } else {
        flickType = FlickType::PeopleGreen;
        startSequence(PeopleLights());
    }
}

Sequence StandardSemaphoreSystem::Arrow() {
    // The red stays lit beside the arrow.
    setArrow(curCarLights, true);
    co_await wait::seconds(arrowTime);
    StartFlick();
}

void StandardSemaphoreSystem::Flick() {
    const bool on = tick();
    switch (flickType) {
        case FlickType::CarGreen:
            greenGlow(curCarLights, on);
            break;
        case FlickType::Arrow:
            arrowGlow(curCarLights, on);
            break;
        case FlickType::PeopleGreen:
            greenGlow(allPeopleLights, on);
            break;
    }
}

void StandardSemaphoreSystem::EndFlick() {
    greenFlicking = false;
    switch (flickType) {
        case FlickType::PeopleGreen:
            peopleStop(allPeopleLights);
            // Sends the next SetFlow() to 1. Left at 5, the count would wrap to 0, which also
            // selects a car phase and would add a third one to the cycle.
            semState = 0;
            startSequence(Red());
            break;
        case FlickType::Arrow:
            // The arrow goes out without a yellow, as the red beside it never went dark.
            setArrow(curCarLights, false);
            startSequence(Red());
            break;
        case FlickType::CarGreen:
            carsGreenToYellow(curCarLights);
            startSequence(YellowOff());
            break;
    }
}

void StandardSemaphoreSystem::ChangeSemaphoreState() {
    // Zero means the pedestrian phase has just ended, so the cycle restarts with the remembered
    // way instead of flipping.
    if (semState < 1)
        blockFirstWay = cachedWay;
    else
        blockFirstWay = !blockFirstWay;
    // The way must be settled first, because SetFlow() picks the car lamps from it.
    SetFlow();
}

// --- TogetherArrowSemaphoreSystem ---

void TogetherArrowSemaphoreSystem::SetFlow() {
    // From 0: cars at 1 and 2, one way each, then pedestrians at 3. The arrow needs no phase of
    // its own because it turns with the green.
    semState = (semState + 1) % 4;
    serveWay();
    if (semState == 3) {
        flickType = FlickType::PeopleGreen;
        startSequence(PeopleLights());
    } else {
        flickType = FlickType::CarGreen;
        startSequence(YellowOn());
    }
}

Sequence TogetherArrowSemaphoreSystem::Green() {
    carsGo(curCarLights, /*arrowToo=*/true);
    co_await wait::seconds(greenTime);
    StartFlick();
}

void TogetherArrowSemaphoreSystem::Flick() {
    const bool on = tick();
    // Green and arrow take the same value from a single tick, so they flash in step.
    if (flickType == FlickType::CarGreen)
        greenAndArrowGlow(curCarLights, on);
    else if (flickType == FlickType::PeopleGreen)
        greenGlow(allPeopleLights, on);
}

void TogetherArrowSemaphoreSystem::EndFlick() {
    greenFlicking = false;
    if (flickType == FlickType::PeopleGreen) {
        peopleStop(allPeopleLights);
        // Without this, 3 would wrap to 0 and give an extra car phase before 1.
        semState = 0;
        startSequence(Red());
    } else if (flickType == FlickType::CarGreen) {
        // The arrow must go dark here too, or turning traffic would keep its go state through
        // yellow and red.
        carsGreenToYellow(curCarLights, /*arrowToo=*/true);
        startSequence(YellowOff());
    }
}

}  // namespace game
