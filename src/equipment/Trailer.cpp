#include "equipment/Trailer.h"

#include <cmath>

#include "host/Object.h"
#include "host/World.h"
#include "host/physics/Rigidbody.h"

namespace game {

namespace {

float yawOf(host::Vec3 direction) {
    return std::atan2(direction.x, direction.z) * host::kRadToDeg;
}

// Hidden parts are skipped: a map keeps the vehicles of its other levels hidden beside the
// one on show, and their hitches carry the same name.
host::Object* findBelow(host::Object& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (auto& child : root.children())
        if (child->activeSelf())
            if (host::Object* found = findBelow(*child, name)) return found;
    return nullptr;
}

}  // namespace

bool Trailer::findHitch(HitchPoint& out) {
    if (!hitch) {
        for (host::Object* player : world().findAllWithTag("Player")) {
            if (player == &object() || player->isChildOf(&object())) continue;
            // The vehicle is the outermost of its "Player" parts, not the scene root it sits in.
            host::Object* root = player;
            while (root->parent() && root->parent()->compareTag("Player")) root = root->parent();
            if (root == &object()) continue;
            if (host::Object* found = findBelow(*root, hitchName)) {
                hitch = found;
                break;
            }
            out = {root->transformPoint(hitchOffset), root->forward()};
            return true;
        }
    }
    if (!hitch || !hitch->activeInHierarchy()) return false;
    out = {hitch->position(), hitch->forward()};
    return true;
}

void Trailer::onEnable() {
    Hitch();
}

void Trailer::Hitch() {
    HitchPoint h;
    if (!findHitch(h)) return;
    const float yaw = yawOf(h.forward);
    const host::Vec3 at = h.position;
    if (auto* body = object().get<host::Rigidbody>())
        body->teleport({at.x, object().position().y, at.z}, yaw);
    object().setPosition({at.x, object().position().y, at.z});
    object().setRotation(host::angleAxis(yaw, host::Vec3::up()));
}

void Trailer::fixedUpdate() {
    HitchPoint h;
    auto* body = object().get<host::Rigidbody>();
    if (!body || !findHitch(h)) return;
    const float dt = world().time().fixedDeltaTime();
    const host::Vec3 pin = object().position();
    host::Vec3 back = object().forward() * -1.0f;
    back.y = 0;
    back = host::normalized(back);
    const host::Vec3 axle = pin + back * length;

    host::Vec3 target = h.position;
    target.y = pin.y;
    // The axle is pulled along the line from itself to the new kingpin position.
    host::Vec3 towards = target - axle;
    towards.y = 0;
    if (host::length(towards) < 1e-4f) return;
    const host::Vec3 newAxle = target - host::normalized(towards) * length;
    const float newYaw = yawOf(target - newAxle);
    const float oldYaw = yawOf(object().forward());

    host::Vec3 v = (target - pin) / dt;
    v.y = 0;
    body->setVelocity(v);
    body->setAngularVelocity(host::deltaAngle(oldYaw, newYaw) / dt);
}

}  // namespace game
