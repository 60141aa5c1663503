#pragma once
// The light controller of a T-junction: the first way's car phase (with the second
// crossing open), a turn-arrow phase for each way, and a phase with both crossings open,
// repeated. Its trigger volume marks the cars and cyclists inside the junction.
#include <vector>

#include "host/Component.h"

namespace game {

class ViewCarSemaphore;
class ViewPeopleSemaphore;

class TSemaphoreSystem : public host::Component {
    HOST_COMPONENT(TSemaphoreSystem)
public:
    int semState = 0;
    int currentFlickCount = 0;
    float currentFlickRate = 0;
    bool greenFlicking = false;
    bool currentFlickerState = false;
    std::vector<ViewCarSemaphore*> curCarLights;
    std::vector<ViewCarSemaphore*> firstWayCarLights;
    std::vector<ViewCarSemaphore*> secondWayCarLights;
    std::vector<ViewPeopleSemaphore*> firstWayPeopleLights;
    std::vector<ViewPeopleSemaphore*> secondWayPeopleLights;
    float greenTime = 0;
    float yellowTime = 0;
    float redTime = 0;
    float peopleTime = 0;
    float flickRate = 0;
    float arrowTime = 0;
    int maxFlickCount = 0;

    void awake() override;
    void start() override { SetFlow(); }
    void update() override;
    void onTriggerStay(host::Collider& other) override;
    void onTriggerExit(host::Collider& other) override;

    void SetFlow();
    void ChangeSemaphoreState();
    void StartFlick();
    void Flick();
    void EndFlick();
    host::Sequence YellowOn();
    host::Sequence Green();
    host::Sequence YellowOff();
    host::Sequence Red();
    host::Sequence Arrow();
    host::Sequence PeopleLights();
};

}  // namespace game
