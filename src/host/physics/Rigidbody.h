#pragma once
// A physics body for its object and the colliders below it: dynamic (moved by forces and
// contacts) or kinematic (moved only by its object's transform). Switching to kinematic
// stops it at once.
#include "host/Component.h"
#include "host/Math.h"

namespace host {

class Rigidbody : public Component {
    HOST_COMPONENT(Rigidbody)
public:
    float mass = 1;
    float drag = 0;          // linear damping per second
    float angularDrag = 0.05f;
    bool freezeRotation = false;

    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);

    Vec3 velocity() const;  // on the ground plane (y is 0)
    void setVelocity(Vec3 v);
    float angularVelocity() const;  // degrees per second about the up axis
    void setAngularVelocity(float degreesPerSecond);
    void addForce(Vec3 force);
    void addImpulse(Vec3 impulse);
    // Moves the body with its object at once (no sweep through what lies between).
    void teleport(Vec3 position, float yawDegrees);

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;
    bool kinematic_ = false;
    std::uint32_t bodyId_ = 0;
};

}  // namespace host
