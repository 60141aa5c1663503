#include "traffic/SemaphoreSystems.h"

#include "host/World.h"
#include "traffic/Flicker.h"
#include "traffic/JunctionVolume.h"
#include "traffic/LampViews.h"

namespace game {

using host::Sequence;
namespace wait = host::wait;

// --- SemaphoreSystem ---

void SemaphoreSystem::update() {
    if (!greenFlicking) return;
    if (currentFlickCount >= maxFlickCount) {
        EndFlick();
        return;
    }
    // No carry-over: a tick lasts at least flickRate, and a long frame gives one tick only.
    currentFlickRate -= world().time().deltaTime();
    if (currentFlickRate < 0) Flick();
}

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
    for (auto* l : firstWayCarLights) l->ChangeRed(true);
    for (auto* l : allPeopleLights) l->ChangeRed(true);
    curCarLights = firstWayCarLights;
}

void OneWaySemaphoreSystem::SetFlow() {
    if (peopleSemaphoreState) {
        flickType = FlickType::PeopleGreen;
        startSequence(PeopleLights());
    } else {
        flickType = FlickType::CarGreen;
        startSequence(YellowOn());
    }
}

void OneWaySemaphoreSystem::ChangeSemaphoreState() {
    peopleSemaphoreState = !peopleSemaphoreState;
    SetFlow();
}

void OneWaySemaphoreSystem::StartFlick() {
    greenFlicking = true;
    currentFlickCount = 0;
    currentFlickRate = flickRate;
}

void OneWaySemaphoreSystem::Flick() {
    const bool on = tick();
    if (flickType == FlickType::CarGreen)
        for (auto* l : curCarLights) l->ChangeGreenEmission(on);
    else if (flickType == FlickType::PeopleGreen)
        for (auto* l : allPeopleLights) l->ChangeGreenEmission(on);
}

void OneWaySemaphoreSystem::EndFlick() {
    greenFlicking = false;
    if (flickType == FlickType::PeopleGreen) {
        for (auto* l : allPeopleLights) {
            l->ChangeGreen(false);
            l->ChangeRed(true);
        }
        startSequence(Red());
    } else if (flickType == FlickType::CarGreen) {
        for (auto* l : curCarLights) {
            l->ChangeGreen(false);
            l->ChangeYellow(true);
        }
        startSequence(YellowOff());
    }
}

Sequence OneWaySemaphoreSystem::YellowOn() {
    // The red stays lit: red and yellow show together.
    for (auto* l : curCarLights) l->ChangeYellow(true);
    co_await wait::seconds(yellowTime);
    startSequence(Green());
}

Sequence OneWaySemaphoreSystem::Green() {
    for (auto* l : curCarLights) {
        l->ChangeRed(false);
        l->ChangeYellow(false);
        l->ChangeGreen(true);
    }
    co_await wait::seconds(greenTime);
    StartFlick();
}

Sequence OneWaySemaphoreSystem::YellowOff() {
    for (auto* l : curCarLights) l->ChangeYellow(true);
    co_await wait::seconds(yellowTime);
    for (auto* l : curCarLights) l->ChangeYellow(false);
    startSequence(Red());
}

Sequence OneWaySemaphoreSystem::Red() {
    for (auto* l : curCarLights) l->ChangeRed(true);
    co_await wait::seconds(redTime);
    ChangeSemaphoreState();
}

Sequence OneWaySemaphoreSystem::PeopleLights() {
    for (auto* l : allPeopleLights) {
        l->ChangeRed(false);
        l->ChangeGreen(true);
    }
    co_await wait::seconds(peopleTime);
    StartFlick();
}

// --- StandardSemaphoreSystem ---

void StandardSemaphoreSystem::Awake() {
    OneWaySemaphoreSystem::Awake();
    for (auto* l : secondWayCarLights) l->ChangeRed(true);
    cachedWay = blockFirstWay;
}

void StandardSemaphoreSystem::serveWay() {
    curCarLights = blockFirstWay ? firstWayCarLights : secondWayCarLights;
}

void StandardSemaphoreSystem::SetFlow() {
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
    for (auto* l : curCarLights) l->ChangeArrow(true);
    co_await wait::seconds(arrowTime);
    StartFlick();
}

void StandardSemaphoreSystem::Flick() {
    const bool on = tick();
    switch (flickType) {
        case FlickType::CarGreen:
            for (auto* l : curCarLights) l->ChangeGreenEmission(on);
            break;
        case FlickType::Arrow:
            for (auto* l : curCarLights) l->ChangeArrowEmission(on);
            break;
        case FlickType::PeopleGreen:
            for (auto* l : allPeopleLights) l->ChangeGreenEmission(on);
            break;
    }
}

void StandardSemaphoreSystem::EndFlick() {
    greenFlicking = false;
    switch (flickType) {
        case FlickType::PeopleGreen:
            for (auto* l : allPeopleLights) {
                l->ChangeGreen(false);
                l->ChangeRed(true);
            }
            semState = 0;
            startSequence(Red());
            break;
        case FlickType::Arrow:
            for (auto* l : curCarLights) l->ChangeArrow(false);
            startSequence(Red());
            break;
        case FlickType::CarGreen:
            for (auto* l : curCarLights) {
                l->ChangeGreen(false);
                l->ChangeYellow(true);
            }
            startSequence(YellowOff());
            break;
    }
}

void StandardSemaphoreSystem::ChangeSemaphoreState() {
    if (semState < 1)
        blockFirstWay = cachedWay;
    else
        blockFirstWay = !blockFirstWay;
    SetFlow();
}

// --- TogetherArrowSemaphoreSystem ---

void TogetherArrowSemaphoreSystem::SetFlow() {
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
    for (auto* l : curCarLights) {
        l->ChangeRed(false);
        l->ChangeYellow(false);
        l->ChangeGreen(true);
        l->ChangeArrow(true);
    }
    co_await wait::seconds(greenTime);
    StartFlick();
}

void TogetherArrowSemaphoreSystem::Flick() {
    const bool on = tick();
    if (flickType == FlickType::CarGreen) {
        for (auto* l : curCarLights) {
            l->ChangeGreenEmission(on);
            l->ChangeArrowEmission(on);
        }
    } else if (flickType == FlickType::PeopleGreen) {
        for (auto* l : allPeopleLights) l->ChangeGreenEmission(on);
    }
}

void TogetherArrowSemaphoreSystem::EndFlick() {
    greenFlicking = false;
    if (flickType == FlickType::PeopleGreen) {
        for (auto* l : allPeopleLights) {
            l->ChangeGreen(false);
            l->ChangeRed(true);
        }
        semState = 0;
        startSequence(Red());
    } else if (flickType == FlickType::CarGreen) {
        for (auto* l : curCarLights) {
            l->ChangeGreen(false);
            l->ChangeArrow(false);
            l->ChangeYellow(true);
        }
        startSequence(YellowOff());
    }
}

}  // namespace game
