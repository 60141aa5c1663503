#pragma once
// The light controllers of signalled junctions: an endless timed cycle of yellow, green,
// flashing green, yellow, red and a pedestrian phase, told to the junction's lamp views.
// The controller's own trigger volume marks the cars and cyclists inside the junction.
#include <vector>

#include "host/Component.h"

namespace game {

class ViewCarSemaphore;
class ViewPeopleSemaphore;

class SemaphoreSystem : public host::Component {
public:
    enum class FlickType { CarGreen = 0, Arrow = 1, PeopleGreen = 2 };

    FlickType flickType = FlickType::CarGreen;
    int currentFlickCount = 0;
    float currentFlickRate = 0;
    bool greenFlicking = false;
    bool currentFlickerState = false;
    std::vector<ViewPeopleSemaphore*> allPeopleLights;
    float greenTime = 0;
    float yellowTime = 0;
    float redTime = 0;
    float peopleTime = 0;
    float flickRate = 0;
    int maxFlickCount = 0;

    void update() override;
    void onTriggerStay(host::Collider& other) override;
    void onTriggerExit(host::Collider& other) override;

    virtual host::Sequence YellowOff() = 0;
    virtual host::Sequence Red() = 0;

protected:
    virtual void SetFlow() = 0;
    virtual void ChangeSemaphoreState() = 0;
    virtual void StartFlick() = 0;
    virtual void Flick() = 0;
    virtual void EndFlick() = 0;
    virtual host::Sequence YellowOn() = 0;
    virtual host::Sequence Green() = 0;
    virtual host::Sequence PeopleLights() = 0;

    // One flicker tick: resets the clock and toggles; returns the glow to set, and counts
    // the ticks that switched it off.
    bool tick();
};

// One car way and its pedestrians: car phase, then pedestrian phase, repeated.
class OneWaySemaphoreSystem : public SemaphoreSystem {
    HOST_COMPONENT(OneWaySemaphoreSystem)
public:
    std::vector<ViewCarSemaphore*> curCarLights;
    bool peopleSemaphoreState = false;
    std::vector<ViewCarSemaphore*> firstWayCarLights;

    void awake() override { Awake(); }
    void start() override { SetFlow(); }

    host::Sequence YellowOff() override;
    host::Sequence Red() override;

protected:
    void SetFlow() override;
    void ChangeSemaphoreState() override;
    void StartFlick() override;
    void Flick() override;
    void EndFlick() override;
    host::Sequence YellowOn() override;
    host::Sequence Green() override;
    host::Sequence PeopleLights() override;
    virtual void Awake();
};

// Two ways with separate turn-arrow phases: first way, second way, first-way arrow,
// second-way arrow, pedestrians, repeated.
class StandardSemaphoreSystem : public OneWaySemaphoreSystem {
    HOST_COMPONENT(StandardSemaphoreSystem)
public:
    int semState = 0;
    bool cachedWay = false;
    std::vector<ViewCarSemaphore*> secondWayCarLights;
    float arrowTime = 0;
    bool blockFirstWay = false;

protected:
    void Awake() override;
    void SetFlow() override;
    void Flick() override;
    void EndFlick() override;
    void ChangeSemaphoreState() override;
    virtual host::Sequence Arrow();
    void serveWay();
};

// Two ways whose turn arrow is lit together with the green: first way, second way,
// pedestrians, repeated.
class TogetherArrowSemaphoreSystem : public StandardSemaphoreSystem {
    HOST_COMPONENT(TogetherArrowSemaphoreSystem)
protected:
    void SetFlow() override;
    void Flick() override;
    void EndFlick() override;
    host::Sequence Green() override;
};

}  // namespace game
