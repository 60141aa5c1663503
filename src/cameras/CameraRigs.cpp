/*
 * Turns touch, pointer and wheel input into a yaw, a pitch and a distance, and places the camera
 * on a sphere around its target. Both rigs pass their angles through ClampAngle() and then
 * orbitPose(), so the pitch limits hold before a pose is built. CameraMove works in update() after
 * a delayed start that picks its target, while CameraOrbitEx works in lateUpdate() and writes its
 * pose directly.
 */
#include "cameras/CameraRigs.h"

#include "host/Object.h"
#include "host/World.h"
#include "host/physics/Rigidbody.h"
#include "host/render/Camera.h"

namespace game {

namespace {

constexpr const char* kPlayerTag = "Player";
// Touch and pointer movement is scaled as if it came once every physics step.
constexpr float kDragScale = 0.02f;

const host::Input* inputOf(const host::World& world) {
    return world.system<host::Input>();
}

float axis(const host::Input* in, const char* name) {
    return in ? in->getAxis(name) : 0.0f;
}

}  // namespace

// One turn is folded at most, which suits angles that change a little per frame: with limits 10 to
// 80, 370 folds to 10, but 730 folds to 370 and is clamped to 80.
float ClampAngle(float angle, float lo, float hi) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return host::clamp(angle, lo, hi);
}

// Pitch goes first into fromEuler, hence y before x. With both angles 0 and distance 6 the camera
// sits at the pivot plus (0, 0, -6), looking along +z.
OrbitPose orbitPose(float x, float y, float distance, host::Vec3 pivot) {
    const host::Quat rotation = host::fromEuler(y, x, 0);
    return {rotation, rotation * host::Vec3(0, 0, -distance) + pivot};
}

// --- CameraMove ----------------------------------------------------------------------------

void CameraMove::start() {
    startSequence(startUp(), "CameraMove start");
}

host::Sequence CameraMove::startUp() {
    const host::Vec3 angles = object().eulerAngles();
    x = angles.y;
    y = angles.x;
    // Keeps physics from turning the camera while the orbit sets its rotation.
    if (auto* body = object().get<host::Rigidbody>()) body->freezeRotation = true;
    co_await host::wait::seconds(kStartDelay);
    if (!isGarage) {
        host::Object* player = world().findWithTag(kPlayerTag);
        // Without a player the sequence ends here, so yaw keeps the angle read from the object
        // instead of newXValue. A garage camera skips the search and keeps its assigned target.
        if (!player) co_return;
        target = player;
    }
    x = newXValue;
}

void CameraMove::update() {
    if (!canDrag || !target || !object().get<host::Camera>()) return;
    const host::Input* in = inputOf(world());

    // The step is proportional to the distance, so zooming slows down close to the target: a wheel
    // value of 0.1 at distance 1 moves it to 1.1.
    distance += axis(in, "Mouse ScrollWheel") * distance;
    distance = host::clamp(distance, minDistance, maxDistance);

    if (in) {
        // Screen positions here count y down from the top; the view rules are written for y
        // up, so vertical movement is turned over first.
        if (in->touchCount() == 1 && in->touch(0).phase == host::TouchPhase::Moved) {
            touch = in->touch(0);
            // At the default xSpeed a 10-unit drag turns the yaw by 10 * 175 * 0.02 = 35 degrees.
            x += touch.delta.x * xSpeed * kDragScale;
            y -= -touch.delta.y * ySpeed * kDragScale;
        }
        if (in->touchCount() > 1 && (in->touch(0).phase == host::TouchPhase::Moved ||
                                     in->touch(1).phase == host::TouchPhase::Moved)) {
            const host::Touch& a = in->touch(0);
            const host::Touch& b = in->touch(1);
            curDist = host::distance(a.position, b.position);
            const float s = curDist > lastDist ? 10.0f : -10.0f;
            distance += host::length(a.delta - b.delta) * pinchSpeed / s;
            lastDist = curDist;
        }
        if (in->touchCount() == 2) {
            x += axis(in, "Mouse X") * xSpeed * kDragScale;
            y -= axis(in, "Mouse Y") * ySpeed * kDragScale;
        }
    }
    y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));

    host::Vec3 pivot = target->position();
    pivot.y += yOffset;
    const OrbitPose pose = orbitPose(x, y, distance, pivot);
    // The fraction is limited to 1, so the default cameraSpeed of 5 puts the camera on its pose at
    // once.
    const float follow = host::clamp01(static_cast<float>(cameraSpeed));
    object().setPosition(host::lerp(object().position(), pose.position, follow));
    object().setRotation(pose.rotation);
}

// --- CameraOrbitEx -------------------------------------------------------------------------

void CameraOrbitEx::lateUpdate() {
    const host::Input* in = inputOf(world());
    if (target_Car) {
        x += axis(in, "Mouse X") * xSpeed * kDragScale;
        y -= axis(in, "Mouse Y") * ySpeed * kDragScale;
        y = ClampAngle(y, yMinLi, yMaxLi);
        const OrbitPose pose = orbitPose(x, y, distance, target_Car->position());
        object().setRotation(pose.rotation);
        object().setPosition(pose.position);
    }
    const float wheel = axis(in, "Mouse ScrollWheel");
    if (wheel > 0)
        distance -= 1;
    else if (wheel < 0)
        distance += 1;
    if (!in) return;
    // Holding right shift freezes the orbit by zeroing both speeds; releasing it restores the
    // constants. The wheel still zooms meanwhile.
    if (in->getKeyDown(host::KeyCode::RightShift)) {
        xSpeed = 0;
        ySpeed = 0;
    } else if (in->getKeyUp(host::KeyCode::RightShift)) {
        xSpeed = kXSpeed;
        ySpeed = kYSpeed;
    }
}

}  // namespace game
