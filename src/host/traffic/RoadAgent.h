#pragma once
// A vehicle of the traffic that drives along the waypoints of a road: it keeps a cruising
// speed, keeps its distance to whatever is in front of it (other agents, pedestrians and
// the player's vehicle), and at the stop line of a crossing ahead it obeys the crossing's
// go/stop states. The AI car controller and the bicycle controller are its two kinds; each
// keeps its own "inside a junction" flag, which the crossings set.
#include <cstdint>
#include <memory>

#include "host/Component.h"
#include "host/Math.h"

namespace host {

class CrossingSignal;
class TrafficIndex;
class WaypointContainer;

class RoadAgent : public Component {
public:
    WaypointContainer* road = nullptr;
    int waypointIndex = 1;  // the waypoint being driven toward
    float maxSpeed = 9;     // cruising speed, m/s
    float acceleration = 2.5f;
    float braking = 5;         // comfortable deceleration, m/s²
    float slowSpeed = 4;       // when nearing a crossing whose lamps are flashing
    float length = 4.4f;       // bumper to bumper, metres
    float gap = 2;             // kept to the one in front when stopped
    float laneWidth = 2.6f;    // how far to the side something still counts as in front
    float turnRate = 180;      // degrees a second the body turns toward its way
    float speed = 0;           // now, m/s
    Object* player = nullptr;  // the player's vehicle, kept distance to like any other; found at start

    // Whether the crossing lets this agent past its stop line now.
    bool mayPass(const CrossingSignal& signal, bool turn) const;
    // The current stop line it is holding at (null when it is not held by a crossing).
    const CrossingSignal* heldBy() const { return heldBy_.get(); }

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

protected:
    virtual bool insideFlag() const = 0;
    // Places the agent on its road at the leg leading to `waypointIndex`.
    void placeOnRoad();

private:
    float limitForStopLines(float cap, float clear);
    // Distance to the back of whatever is in front in its lane within `look` (very large
    // when nothing is).
    float clearAhead(float look);
    // Distance from the front bumper to the next stop line not yet committed to (very large
    // when none is near).
    float lineAhead() const;
    void advance(float distance, float dt);

    std::shared_ptr<TrafficIndex> index_;
    std::uint32_t indexId_ = 0;
    InterfaceHandle<CrossingSignal> heldBy_;
    int committed_ = -1;  // a stop line it could not stop for in time and drives through
};

// The AI traffic car's driver.
class AICarController : public RoadAgent {
    HOST_COMPONENT(AICarController)
public:
    bool INSIDE = false;  // inside a junction or on a crossing

protected:
    bool insideFlag() const override { return INSIDE; }
};

// A cyclist of the traffic.
class BicycleController : public RoadAgent {
    HOST_COMPONENT(BicycleController)
public:
    BicycleController() {
        maxSpeed = 5;
        acceleration = 1.5f;
        length = 1.8f;
        gap = 1.2f;
        laneWidth = 1.4f;
        slowSpeed = 2.5f;
    }
    bool insideLight = false;  // inside a junction or on a crossing

protected:
    bool insideFlag() const override { return insideLight; }
};

// The traffic car a spawner puts on a road: an AI car that sets itself up from the road
// object it is given.
class TrafficCar : public AICarController {
    HOST_COMPONENT(TrafficCar)
public:
    // Takes the road's waypoint container as its way and starts toward its second
    // waypoint, or, when placed further along, toward the end of the leg it stands on.
    void Init(Object* roadObject);
    bool initialised() const { return initialised_; }

private:
    bool initialised_ = false;
};

}  // namespace host
