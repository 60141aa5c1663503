#pragma once
// One side of a junction: a stop line with its crossing, as a trigger volume. Turns the
// movement events of its lamps into go/stop states for cars (straight on and turning) and
// pedestrians, keeps the list of pedestrians on its crossing and marks the cars, cyclists
// and pedestrians inside it.
#include <vector>

#include "host/Component.h"
#include "host/traffic/CrossingSignal.h"

namespace host {
class PedestrianWalker;
}

namespace game {

class ViewCarSemaphore;
class ViewPeopleSemaphore;

class SemaphoreMovementSide : public host::Component, public host::CrossingSignal {
    HOST_COMPONENT(SemaphoreMovementSide)
public:
    std::vector<host::PedestrianWalker*> passersbies;
    bool arrowMoveState = false;
    bool forwardMoveState = false;
    bool peopleMoveState = false;
    std::vector<ViewCarSemaphore*> carSemaphores;
    std::vector<ViewPeopleSemaphore*> peopleSemaphores;

    bool ForwardMoveState() const override { return forwardMoveState; }
    bool ArrowMoveState() const override { return arrowMoveState; }
    bool PeopleMoveState() const override { return peopleMoveState; }
    int PassersbiesOnCrosswalk() const override { return static_cast<int>(passersbies.size()); }
    bool flicker() const override { return flicker_; }
    void setFlicker(bool on) { flicker_ = on; }
    bool IsPassersbiesMoving() const;

    void awake() override;
    void onTriggerEnter(host::Collider& other) override;
    void onTriggerStay(host::Collider& other) override;
    void onTriggerExit(host::Collider& other) override;

private:
    host::Sequence release(host::PedestrianWalker* walker);
    bool flicker_ = false;
};

}  // namespace game
