#include "host/vehicle/SteeringWheel.h"

#include <cmath>

#include "host/Object.h"
#include "host/World.h"
#include "host/ui/Image.h"

namespace host {

namespace {
// Nearer the centre than this fraction of the radius, a small slip of the finger would spin
// the wheel round: the turn waits until the finger is further out.
constexpr float kDeadCentre = 0.12f;
}  // namespace

float SteeringWheel::steer() const {
    if (!(maxAngle > 0)) return 0;
    return clamp(angle_ / maxAngle, -1.0f, 1.0f);
}

void SteeringWheel::start() {
    if (!rim) rim = object().get<Image>();
    turnTo(angle_);
}

bool SteeringWheel::fingerAngle(Vec3 point, float& degrees) const {
    const UiRect r = rect();
    const Vec3 c = r.center();
    const float dx = point.x - c.x, dy = point.y - c.y;
    const float radius = 0.5f * std::fmin(r.width, r.height);
    if (std::hypot(dx, dy) < radius * kDeadCentre) return false;
    degrees = std::atan2(dy, dx) * kRadToDeg;
    return true;
}

void SteeringWheel::handlePress(Vec3 point) {
    fingerKnown_ = fingerAngle(point, lastFinger_);
}

void SteeringWheel::handleDrag(Vec3 point) {
    float now = 0;
    if (!fingerAngle(point, now)) return;
    if (!fingerKnown_) {
        lastFinger_ = now;
        fingerKnown_ = true;
        return;
    }
    // The shorter way round from the last angle, so crossing the left side (where atan2
    // jumps from 180 to -180) is a small step, not a whole turn.
    float step = now - lastFinger_;
    while (step > 180) step -= 360;
    while (step < -180) step += 360;
    lastFinger_ = now;
    // Canvas angles go counter-clockwise; the wheel counts clockwise as right.
    turnTo(angle_ - step);
}

void SteeringWheel::update() {
    if (isPressed() || angle_ == 0) return;
    // Real time, so the wheel is back when a paused game resumes.
    turnTo(moveTowards(angle_, 0.0f, returnSpeed * world().time().unscaledDeltaTime()));
}

void SteeringWheel::onDisable() {
    Selectable::onDisable();
    fingerKnown_ = false;
    // A wheel put away is straight when it comes back.
    turnTo(0);
}

void SteeringWheel::turnTo(float degrees) {
    const float lock = maxAngle > 0 ? maxAngle : 0;
    angle_ = clamp(degrees, -lock, lock);
    if (rim) rim->rotation = -angle_;
}

}  // namespace host
