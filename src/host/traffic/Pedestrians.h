#pragma once
// The pedestrians of the traffic: walk paths with their ways and spawn points, the walker
// that follows a way and waits at crossings, the animation player that swings a figure's
// limbs, the pedestrian animation controller between the two, and the spawn point that
// places new pedestrians on its way when asked.
#include <memory>
#include <vector>

#include "host/Component.h"
#include "host/Math.h"

namespace host {

class PedestrianSpawnPoint;
class TrafficIndex;
class WaypointContainer;

// A walkway: one or more ways (each a WaypointContainer, usually a loop around a block)
// and, for each way, the spawn point that places new pedestrians on it.
class WalkPath : public Component {
    HOST_COMPONENT(WalkPath)
public:
    std::vector<WaypointContainer*> ways;
    std::vector<PedestrianSpawnPoint*> spawnPoints;

    WaypointContainer* way(int number) const;
    PedestrianSpawnPoint* spawnPoint(int number) const;
};

enum class PedestrianAnimationState { Idle = 0, Walk = 1, Run = 2 };

// Walks the way `wayNumber` of its walk path (when none is set, the walk path it is placed
// under). At the stop line of a crossing it waits while
// the pedestrians' light is red, unless it is already inside the crossing; while inside on
// red it runs.
class PedestrianWalker : public Component {
    HOST_COMPONENT(PedestrianWalker)
public:
    struct MovePath {
        WalkPath* walkPath = nullptr;
        int wayNumber = 0;
    };

    MovePath movePath;
    int pointIndex = 0;         // the point of the way it walks toward
    float walkingSpeed = 1.4f;  // m/s when walking
    float runSpeed = 3.4f;      // m/s when running over on red
    float speed = 0;            // now, m/s
    float turnRate = 360;
    PedestrianAnimationState animationState = PedestrianAnimationState::Idle;
    PedestrianAnimationState lastAnimationState = PedestrianAnimationState::Idle;
    bool INSIDE = false;  // on a crossing (kept a second after leaving it)
    bool RED = false;     // its light is red while it is on the crossing

    // Sets the animation state, remembering the one it replaces.
    void setAnimationState(PedestrianAnimationState state);
    // Starts toward the point of its way nearest to where it stands.
    void joinNearestPoint();
    bool waiting() const { return waiting_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    std::shared_ptr<TrafficIndex> index_;
    bool waiting_ = false;
};

// The animation player of a figure: swings the limbs named "ArmL", "ArmR", "LegL" and
// "LegR" (children of its object) by the clip it plays.
class Animator : public Component {
    HOST_COMPONENT(Animator)
public:
    PedestrianAnimationState clip = PedestrianAnimationState::Idle;
    float speed = 1;          // cycles are this much faster
    float strideRate = 1.6f;  // walk cycles a second at speed 1
    float phase = 0;

    void awake() override;
    void update() override;

private:
    Object* limbs_[4] = {nullptr, nullptr, nullptr, nullptr};
    float swing_ = 0;  // amplitude now, degrees, easing toward the clip's
};

// The pedestrian animation controller: keeps the animation player on the walker's
// animation state and pace. Switched off (a car knocked the pedestrian down), it lets the
// figure fall flat where it stands.
class PedestrianAnimation : public Component {
    HOST_COMPONENT(PedestrianAnimation)
public:
    PedestrianWalker* walker = nullptr;
    Animator* animator = nullptr;

    void awake() override;
    void update() override;
    void onDisable() override;
};

// Places new pedestrians on a way of a walk path, one per spawn request, each when the
// spot is clear and at least `spacing` seconds after the previous one.
class PedestrianSpawnPoint : public Component {
    HOST_COMPONENT(PedestrianSpawnPoint)
public:
    struct SpawnRequest {
        float delay = 0;  // seconds to wait before this one may appear
    };

    Object* pedestrian = nullptr;  // the template
    WalkPath* walkPath = nullptr;
    int wayNumber = 0;
    float spacing = 1.5f;

    void QueueSpawn(const SpawnRequest& request);
    void QueueSpawn() { QueueSpawn(SpawnRequest{}); }
    int queued() const { return static_cast<int>(queue_.size()); }
    int spawned() const { return spawned_; }

    void update() override;

private:
    struct Pending {
        SpawnRequest request;
        double queuedAt;
    };
    std::vector<Pending> queue_;
    double lastSpawn_ = -1e9;
    int spawned_ = 0;
};

}  // namespace host
