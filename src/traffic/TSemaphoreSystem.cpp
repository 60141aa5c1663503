#include "traffic/TSemaphoreSystem.h"

#include "host/World.h"
#include "traffic/Flicker.h"
#include "traffic/JunctionVolume.h"
#include "traffic/LampViews.h"

namespace game {

using host::Sequence;
namespace wait = host::wait;

void TSemaphoreSystem::awake() {
    for (auto* l : firstWayCarLights) l->ChangeRed(true);
    for (auto* l : secondWayCarLights) l->ChangeRed(true);
    for (auto* l : firstWayPeopleLights) l->ChangeRed(true);
    for (auto* l : secondWayPeopleLights) l->ChangeRed(true);
}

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
            for (auto* l : curCarLights) l->ChangeGreenEmission(on);
            for (auto* l : secondWayPeopleLights) l->ChangeGreenEmission(on);
            break;
        case 1:
        case 2:
            for (auto* l : curCarLights) l->ChangeArrowEmission(on);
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
    greenFlicking = false;
    switch (semState) {
        case 0:
            for (auto* l : curCarLights) {
                l->ChangeGreen(false);
                l->ChangeYellow(true);
            }
            for (auto* l : secondWayPeopleLights) {
                l->ChangeGreen(false);
                l->ChangeRed(true);
            }
            startSequence(YellowOff());
            break;
        case 1:
        case 2:
            for (auto* l : curCarLights) l->ChangeArrow(false);
            startSequence(Red());
            break;
        case 3:
            for (auto* l : firstWayPeopleLights) {
                l->ChangeGreen(false);
                l->ChangeRed(true);
            }
            for (auto* l : secondWayPeopleLights) {
                l->ChangeGreen(false);
                l->ChangeRed(true);
            }
            startSequence(Red());
            break;
        default:
            break;
    }
}

Sequence TSemaphoreSystem::YellowOn() {
    for (auto* l : curCarLights) l->ChangeYellow(true);
    co_await wait::seconds(yellowTime);
    startSequence(Green());
}

Sequence TSemaphoreSystem::Green() {
    for (auto* l : curCarLights) {
        l->ChangeRed(false);
        l->ChangeYellow(false);
        l->ChangeGreen(true);
    }
    for (auto* l : secondWayPeopleLights) {
        l->ChangeRed(false);
        l->ChangeGreen(true);
    }
    co_await wait::seconds(greenTime);
    StartFlick();
}

Sequence TSemaphoreSystem::YellowOff() {
    for (auto* l : curCarLights) l->ChangeYellow(true);
    co_await wait::seconds(yellowTime);
    for (auto* l : curCarLights) l->ChangeYellow(false);
    startSequence(Red());
}

Sequence TSemaphoreSystem::Red() {
    for (auto* l : curCarLights) l->ChangeRed(true);
    co_await wait::seconds(redTime);
    ChangeSemaphoreState();
}

Sequence TSemaphoreSystem::Arrow() {
    for (auto* l : curCarLights) l->ChangeArrow(true);
    co_await wait::seconds(arrowTime);
    StartFlick();
}

Sequence TSemaphoreSystem::PeopleLights() {
    for (auto* l : firstWayPeopleLights) {
        l->ChangeRed(false);
        l->ChangeGreen(true);
    }
    for (auto* l : secondWayPeopleLights) {
        l->ChangeRed(false);
        l->ChangeGreen(true);
    }
    co_await wait::seconds(peopleTime);
    StartFlick();
}

}  // namespace game
