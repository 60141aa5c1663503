/*
 * Passes a component's motion requests to the physics world, with the body id as the link. Reads
 * use the id as it stands and give zero without one, while velocity, force and impulse writes
 * first call ensureBody and are dropped if it returns 0. Enabling and disabling are handed to
 * PhysicsSystem when the world has one.
 */
#include "host/physics/Rigidbody.h"

#include "host/Object.h"
#include "host/World.h"
#include "host/physics/PhysicsSystem.h"

namespace host {

namespace {
physics::World* physicsOf(const Rigidbody& rb) {
    auto* ps = PhysicsSystem::of(rb.world());
    return ps ? &ps->physics() : nullptr;
}
}  // namespace

void Rigidbody::setKinematic(bool on) {
    // Stored before the early return, so the choice is kept even while there is no body to switch.
    kinematic_ = on;
    // A body without an id is not in the physics yet (a copy being made has no object even).
    if (!bodyId_) return;
    if (auto* p = physicsOf(*this))
        p->setBodyType(bodyId_, on ? physics::BodyType::Kinematic : physics::BodyType::Dynamic);
}

Vec3 Rigidbody::velocity() const {
    auto* p = physicsOf(*this);
    if (!p || !bodyId_) return {};
    physics::Vec2 v = p->velocity(bodyId_);
    return {v.x, 0, v.z};
}

void Rigidbody::setVelocity(Vec3 v) {
    auto* ps = PhysicsSystem::of(world());
    if (!ps) return;
    std::uint32_t id = ps->ensureBody(*this);
    if (id) ps->physics().setVelocity(id, v.x, v.z);
}

float Rigidbody::angularVelocity() const {
    auto* p = physicsOf(*this);
    return p && bodyId_ ? p->angularVelocity(bodyId_) : 0;
}

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
    auto* ps = PhysicsSystem::of(world());
    if (!ps) return;
    std::uint32_t id = ps->ensureBody(*this);
    if (id) ps->physics().setAngularVelocity(id, degreesPerSecond);
}

// Only the ground-plane part is passed on: {3, 9, 4} pushes with 3 and 4.
void Rigidbody::addForce(Vec3 force) {
    auto* ps = PhysicsSystem::of(world());
    if (!ps) return;
    std::uint32_t id = ps->ensureBody(*this);
    if (id) ps->physics().addForce(id, force.x, force.z);
}

void Rigidbody::addImpulse(Vec3 impulse) {
    auto* ps = PhysicsSystem::of(world());
    if (!ps) return;
    std::uint32_t id = ps->ensureBody(*this);
    if (id) ps->physics().addImpulse(id, impulse.x, impulse.z);
}

// Changes only the transform, keeping pitch and roll: angles {10, 90, 5} with yaw 180 become {10,
// 180, 5}. No velocity is reset here.
void Rigidbody::teleport(Vec3 position, float yawDegrees) {
    Vec3 e = object().eulerAngles();
    object().setPosition(position);
    object().setEulerAngles({e.x, yawDegrees, e.z});
}

void Rigidbody::onEnable() {
    if (auto* ps = PhysicsSystem::of(world())) ps->bodyEnabled(*this);
}

void Rigidbody::onDisable() {
    if (auto* ps = PhysicsSystem::of(world())) ps->bodyDisabled(*this);
}

}  // namespace host
