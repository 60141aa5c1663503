/*
 * Places the camera each frame for the selected view, from the followed vehicle's position and
 * heading. SetView() is the single entry for changing views: it validates the index, clears
 * placed_ and updates the orbit rig and the label, and lateUpdate() then does the positioning. In
 * the Orbit view lateUpdate() leaves the camera to CameraMove.
 */
#include "cameras/CameraViews.h"

#include <cmath>

#include "cameras/CameraRigs.h"
#include "host/Object.h"
#include "host/World.h"
#include "host/ui/Label.h"

namespace game {

namespace {

constexpr const char* kPlayerTag = "Player";

// The heading of a forward direction in degrees about the up axis (0 along +z).
float headingOf(host::Vec3 forward) {
    return std::atan2(forward.x, forward.z) * 57.29578f;
}

// Turns `from` toward `to` by the fraction `t` along the shorter way round.
float turnToward(float from, float to, float t) {
    // From 350 to 10 the raw difference is -340, which becomes +20, so half way gives 360. The
    // result isn't wrapped; fmod absorbs whole turns on the next call.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + delta * t;
}

}  // namespace

std::string CameraViews::viewName(int v) {
    switch (v) {
        case Chase:
            return "Chase";
        case Cab:
            return "Cab";
        case Top:
            return "Top";
        case Orbit:
            return "Orbit";
        default:
            return "";
    }
}

void CameraViews::start() {
    SetView(view);
}

void CameraViews::NextView() {
    SetView((view + 1) % viewCount());
}

void CameraViews::SetView(int index) {
    // An index outside the available views falls back to Chase, including 3 when no orbit rig is
    // assigned.
    view = index >= 0 && index < viewCount() ? index : Chase;
    // Makes the next lateUpdate() take the vehicle's heading at once instead of swinging round
    // from an old one.
    placed_ = false;
    applyView();
}

void CameraViews::applyView() {
    if (orbit) orbit->setEnabled(view == Orbit);
    if (label) label->text = viewName(view);
}

host::Object* CameraViews::followed() {
    if (!target || !target->activeInHierarchy()) target = world().findWithTag(kPlayerTag);
    return target;
}

void CameraViews::lateUpdate() {
    if (view == Orbit) return;
    host::Object* t = followed();
    if (!t) return;
    const host::Vec3 pos = t->position();
    const float wanted = headingOf(t->forward());
    if (!placed_) {
        heading_ = wanted;
        placed_ = true;
    } else {
        // Frame-rate independent easing; the position itself never lags, so the vehicle
        // cannot leave the picture however fast it goes.
        const float dt = world().time().deltaTime();
        // With turnRate 3 and a 60th of a second the fraction is 1 - exp(-0.05), about 0.049, so a
        // 20 degree gap closes by roughly 1 degree.
        heading_ = turnToward(heading_, wanted, 1.0f - std::exp(-turnRate * dt));
    }
    switch (view) {
        case Cab:
            object().setPosition(t->transformPoint(cabOffset));
            object().setRotation(host::fromEuler(4, wanted, 0));
            break;
        case Top:
            object().setPosition(pos + host::Vec3(0, topHeight, 0));
            object().setRotation(host::fromEuler(90, heading_, 0));
            break;
        default: {
            const host::Quat yaw = host::fromEuler(0, heading_, 0);
            object().setPosition(pos + yaw * host::Vec3(0, chaseHeight, -chaseDistance));
            object().lookAt(pos + host::Vec3(0, lookHeight, 0));
            break;
        }
    }
}

}  // namespace game
