#pragma once
// The test driver of the scenario command `drive`: takes the player's vehicle along a route
// of waypoints through the input a player uses (the "Horizontal" and "Vertical" axes a gamepad
// moves, and the handbrake key), never by moving the vehicle. It steers by pure pursuit
// towards a point ahead on the route, slows for the turns ahead, for the stop points and for
// solid colliders on its path and for the stop lines of crossings whose lamps say stop,
// stops at `WaitN` points for N seconds and at the last point.
#include <string>
#include <vector>

#include "host/Handle.h"
#include "host/Math.h"

namespace host {

class Collider;
class CrossingSignal;
class Input;
class Object;
class Rigidbody;
class VehicleController;
class World;

class RouteDriver {
public:
    struct Waypoint {
        std::string name;
        Vec3 position;
        float wait = -1;  // seconds to stand there; below 0 a point driven through
    };

    // Tolerances the scenario language promises.
    static constexpr float kPassRadius = 3.0f;      // a waypoint driven through counts within this
    static constexpr float kStopRadius = 1.5f;      // a stop point (WaitN, the last one) within this
    static constexpr float kStandingSpeed = 0.05f;  // m/s under which the vehicle stands

    // The waypoints of a route object: its children in order; "Wait3", "Wait2.5" stand there.
    // False (with `error`) when it has none.
    static bool waypointsOf(const Object& route, std::vector<Waypoint>& out, std::string& error);
    // "Wait2.5" -> 2.5; false for any other name.
    static bool waitSeconds(const std::string& name, float& seconds);

    RouteDriver(World& world, Input& input, VehicleController& vehicle, std::vector<Waypoint> points);

    // Objects carrying one of these tags (or below one that does) are pushed along, not
    // stopped for: the loads a backhoe shoves into a pit.
    void setPushed(std::vector<std::string> tags) { pushed_ = std::move(tags); }

    // Looks at where the vehicle is and sets the input for the coming frame of `dt` seconds.
    void control(float dt);
    // The vehicle stands at the last point.
    bool finished() const { return finished_; }
    // Lets go of the axes; the handbrake key stays held so the vehicle keeps standing.
    void release();
    // How far it got, for a drive that ran out of time.
    std::string progress() const;
    // The vehicle is no longer the one to drive (the level took it away or put another in its
    // place): nothing reads it any more. A destroyed vehicle is let go of by itself.
    void lostVehicle() { lost_ = true; }
    // The vehicle it drives, or null once that is destroyed or lost.
    VehicleController* vehicle() const;

private:
    Vec3 flat(Vec3 v) const { return {v.x, 0, v.z}; }
    bool isStop(std::size_t i) const { return i + 1 == path_.size() || path_[i].wait >= 0; }
    // Distance along the path from the vehicle (projected onto its segment) to point i.
    float distanceAlong(std::size_t i) const;
    Vec3 lookAheadPoint(float distance) const;
    float speedLimit();
    // Notes the slowing needed to be at `to` m/s within `within` metres.
    void needToSlow(float to, float within);
    // The nearest solid collider on the path within `range` metres of the front, or null.
    Collider* obstacleAhead(float range, float& distance) const;
    // The nearest solid collider within `range` metres behind the rear, or null.
    Collider* obstacleBehind(float range) const;
    bool ownCollider(const Collider& c) const;
    bool pushedCollider(const Collider& c) const;
    // Where the route passes within `lateral` metres of `p` going along `direction` (when not
    // zero), in metres along it from the vehicle; false when it does not within `horizon`.
    bool onPathAhead(Vec3 p, Vec3 direction, float lateral, float horizon, float& along) const;
    // The crossings' stop lines on the roads of the scene, read again now and then.
    void gatherStopLines();
    // The speed allowed by the stop lines ahead (very large when none holds the vehicle).
    float stopLineLimit(float limit);
    void measureVehicle();
    void hold(float throttle, float steer, bool handbrake);
    float steerTowards(Vec3 goal, bool reversing) const;

    // The vehicle's own object, or that of its body.
    const Object& root() const;

    World& world_;
    Input& input_;
    Handle<VehicleController> vehicle_;
    Handle<Rigidbody> body_;
    std::vector<std::string> pushed_;
    std::vector<Waypoint> path_;  // the vehicle's start first, then the route's points
    std::size_t target_ = 1;      // the point driven towards
    float waited_ = 0;            // seconds stood at the current stop point
    bool standing_ = false;       // standing at the current stop point
    bool finished_ = false;
    bool lost_ = false;
    float front_ = 3.5f;  // metres from the vehicle's origin to its front
    float rear_ = 3.5f;   // metres from the vehicle's origin to its rear
    float halfWidth_ = 1.25f;
    Vec3 position_;
    Vec3 forward_;
    float speed_ = 0;
    float needDecel_ = 0;  // m/s², the hardest slowing the things ahead ask for now
    struct StopLine {
        Vec3 position;
        Vec3 direction;  // the way the road goes past it
        InterfaceHandle<CrossingSignal> signal;
        bool turn = false;
    };
    std::vector<StopLine> stopLines_;
    float sinceGathered_ = 1e9f;
    Vec3 committedLine_;  // a stop line it was too close to stop for and drives through
    bool committed_ = false;
    bool backing_ = false;         // backing up to come in to the stop point again
    int backUps_ = 0;              // times it did at this stop point
    bool standsOff_ = false;       // cannot come in again: stands where it is instead
    std::string backBlocker_;      // what stood behind when it could not back up
    float backingFor_ = 0;         // seconds of this back-up
    float backingFrom_ = 0;        // the odometer when it began
    float odometer_ = 0;           // metres driven since the start
    float lineCrossedAt_ = -1e9f;  // the odometer when the front last reached a stop line
    float pressedFor_ = 0;  // seconds it has had its foot down without moving
    bool heldAtLine_ = false;
    Vec3 heldLine_;
    bool blocked_ = false;  // braking for a solid collider ahead
    float blockerDistance_ = 0;
    std::string blockerName_;
};

}  // namespace host
