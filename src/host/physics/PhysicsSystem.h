#pragma once
// Runs the ground-plane physics inside the frame loop: keeps bodies and colliders in step
// with the components and transforms, steps the physics world on every fixed step, writes
// moved bodies back to their objects and delivers trigger and collision calls.
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/World.h"
#include "host/physics/World.h"

namespace host {

class Collider;
class Rigidbody;

class PhysicsSystem : public System {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // The system serving `world` (added to it), or null.
    static PhysicsSystem* of(World& world) { return world.system<PhysicsSystem>(); }

    void physicsStep(World& world, float dt) override;

    physics::World& physics() { return physics_; }
    // Colliders currently inside the trigger.
    std::vector<Collider*> inside(const Collider& trigger) const;
    // The first solid collider hit along the ground plane, or null.
    Collider* raycast(Vec3 origin, Vec3 direction, float maxDistance, float* distance = nullptr) const;

    // Called by the components.
    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    void bodyEnabled(Rigidbody& rb);
    void bodyDisabled(Rigidbody& rb);
    std::uint32_t ensureBody(Rigidbody& rb);

private:
    struct BodyRecord {
        Object* object = nullptr;
        Rigidbody* rigidbody = nullptr;  // null for a collider's own static body
        physics::Pose written;           // the pose last exchanged with the transform
        std::vector<Collider*> riders;   // colliders on this body (each knows its index)
    };

    void addPending();
    // `rb` is the collider's attachedRigidbody().
    void attach(Collider& c, Rigidbody* rb);
    void detach(Collider& c, bool deliverExits);
    void addRider(std::uint32_t body, Collider& c);
    void dropOwnBody(std::map<const Collider*, std::uint32_t>::iterator own);
    void removeRider(std::uint32_t body, Collider& c);
    void syncToPhysics();
    // Moves the colliders of parts that turn or slide on their body (a digger's bucket).
    void syncMovingParts();
    // The collider's footprint relative to a body at `bodyPose` (its own static body when
    // `bodyPose` is its object's pose).
    physics::ShapeDesc shapeOf(const Collider& c, const physics::Pose& bodyPose) const;
    void writeBack();
    void deliver();
    void sendTrigger(int phase, Collider& trigger, Collider& other);
    physics::Pose poseOf(const Object& o) const;

    physics::World physics_;
    std::map<std::uint32_t, Collider*> colliders_;    // physics collider id -> component
    std::map<std::uint32_t, BodyRecord> bodies_;      // physics body id -> owner
    std::map<const Collider*, std::uint32_t> ownBodies_;  // static bodies of free colliders
    std::unordered_map<const Object*, std::size_t> freeColliders_;  // how many each object holds
    std::vector<Collider*> pending_;  // in the order they were switched on; null: switched off again
    std::vector<Collider*> movingParts_;  // on a child object of their body's object
    std::set<std::pair<std::uint32_t, std::uint32_t>> insidePairs_;  // (trigger, other)
    std::set<std::pair<std::uint32_t, std::uint32_t>> insideByOther_;  // the same pairs as (other, trigger)
    std::set<std::pair<std::uint32_t, std::uint32_t>> contacts_;
};

}  // namespace host
