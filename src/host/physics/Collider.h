#pragma once
// A collider footprint on the ground plane: box, circle or capsule with a height range,
// solid or a trigger volume. It belongs to the nearest Rigidbody at or above its object;
// without one it is static level geometry that still follows its object when moved.
#include "host/Component.h"
#include "host/Math.h"

namespace host {

class Rigidbody;

class Collider : public Component {
    HOST_COMPONENT(Collider)
public:
    enum class Shape { Box, Circle, Capsule };

    Shape shape = Shape::Box;
    Vec3 size{1, 1, 1};  // box: width (x), height (y) and length (z), scaled by the object
    Vec3 center;         // offset of the footprint's centre from the object's origin
    float radius = 0.5f;  // circle and capsule
    float height = 1;     // circle and capsule: height of the range, centred on `center`
    float length = 1;     // capsule: end to end along its local z, caps included
    bool trigger = false;

    Rigidbody* attachedRigidbody() const;
    std::uint32_t physicsId() const { return physicsId_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;
    std::uint32_t physicsId_ = 0;
    // Where the physics system keeps this collider, so finding it again costs nothing: its
    // slot in the queue of colliders waiting to be added, and in its body's list of riders.
    bool queued_ = false;
    std::size_t queueIndex_ = 0;
    std::size_t riderIndex_ = 0;
};

// What a component learns about a collision it took part in.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Object* object = nullptr;        // the other collider's own object (its tag)
    Rigidbody* rigidbody = nullptr;  // the other side's body, if it has one
    Vec3 point;
    Vec3 normal;  // pointing from the other side toward this one
    float relativeSpeed = 0;
};

}  // namespace host
