/*
 * Forwards a collider's enabling and disabling to its world's physics system, if there is one, and
 * finds its body by a fresh upward search.
 */
#include "host/physics/Collider.h"

#include "host/Object.h"
#include "host/World.h"
#include "host/physics/PhysicsSystem.h"
#include "host/physics/Rigidbody.h"

namespace host {

Rigidbody* Collider::attachedRigidbody() const { return object().getInParent<Rigidbody>(); }

void Collider::onEnable() {
    if (auto* ps = PhysicsSystem::of(world())) ps->colliderEnabled(*this);
}

void Collider::onDisable() {
    if (auto* ps = PhysicsSystem::of(world())) ps->colliderDisabled(*this);
}

}  // namespace host
