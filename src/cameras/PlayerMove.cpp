/*
 * Turns mouse travel into a yaw and a camera pitch, then steps the walker along its axes by the
 * keyboard. Looking comes before moving, so a step follows the heading set in the same frame. The
 * angles are running sums of a smoothed mouse delta, which therefore carries over from frame to
 * frame.
 */
#include "cameras/PlayerMove.h"

#include "host/Input.h"
#include "host/Math.h"
#include "host/Object.h"
#include "host/World.h"

namespace game {

void PlayerMove::awake() {
    if (!cam) cam = object().findChild("Camera");
    if (auto* in = world().system<host::Input>()) in->setCursorVisible(false);
}

void PlayerMove::update() {
    look();
    move();
    auto* in = world().system<host::Input>();
    if (in && in->getKeyDown(host::KeyCode::Escape)) in->setCursorVisible(true);
}

void PlayerMove::look() {
    const host::Input* in = world().system<host::Input>();
    const float scale = sensitivity * smoothing;
    const float mx = (in ? in->getAxis("Mouse X") : 0.0f) * scale;
    const float my = (in ? in->getAxis("Mouse Y") : 0.0f) * scale;
    // At smoothing 2 each frame closes half the gap: one frame of mouse axis 1 aims at 10 and adds
    // 5, 2.5, 1.25 and so on, 10 degrees in all. Values below 1 clamp to no easing.
    const float t = host::clamp01(smoothing != 0 ? 1.0f / smoothing : 1.0f);
    smoothV.x = host::lerp(smoothV.x, mx, t);
    smoothV.y = host::lerp(smoothV.y, my, t);
    mouseLook.x += smoothV.x;
    mouseLook.y += smoothV.y;
    // Only the applied pitch is limited: the accumulated look runs on past it.
    if (cam)
        cam->setLocalRotation(
            host::angleAxis(host::clamp(-mouseLook.y, -kPitchLimit, kPitchLimit), {1, 0, 0}));
    object().setLocalRotation(host::angleAxis(mouseLook.x, object().up()));
}

void PlayerMove::move() {
    host::Input* in = world().system<host::Input>();
    if (!in) return;
    in->claimArrows();
    const float h = in->getAxis("Horizontal");
    const float v = in->getAxis("Vertical");
    const float speed = in->getKey(host::KeyCode::LeftShift) ? runSpeed : walkSpeed;
    const float dt = world().time().deltaTime();
    object().translate({h * speed * dt, 0, v * strafingSpeed * dt});
}

}  // namespace game
