/*
 * Describes the collider and rigidbody settings to the component registry by name, mostly as plain
 * members, while the kinematic flag goes through its getter and setter.
 */
#include "host/physics/PhysicsRegistration.h"

#include "host/Registry.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace host {

namespace {
// The numbers must match the order of Collider::Shape, where Box is 0, Circle 1 and Capsule 2.
const EnumInfo kShapes{"collider shape", {{"box", 0}, {"circle", 1}, {"capsule", 2}}};
}  // namespace

void registerPhysics(Registry& registry) {
    registry.add<Collider>()
        .enumField("shape", &Collider::shape, kShapes)
        .field("size", &Collider::size)
        .field("center", &Collider::center)
        .field("radius", &Collider::radius)
        .field("height", &Collider::height)
        .field("length", &Collider::length)
        .field("trigger", &Collider::trigger);
    registry.add<Rigidbody>()
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .property<bool>(
            "isKinematic", [](const Rigidbody& rb) { return rb.isKinematic(); },
            [](Rigidbody& rb, const bool& on) { rb.setKinematic(on); });
}

}  // namespace host
