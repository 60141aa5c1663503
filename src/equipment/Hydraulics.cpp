/*
 * Helpers that the moving parts call every frame. They accept null parts, inputs and sound
 * sources, so a component with an unset reference does nothing instead of failing.
 */
#include "equipment/Hydraulics.h"

#include "host/Input.h"
#include "host/Object.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"

namespace game {

void slidePart(host::Object* part, host::Vec3 end, float step) {
    if (!part) return;
    part->setLocalPosition(host::moveTowards(part->localPosition(), end, step));
}

void turnJoint(host::Object* part, host::Vec3& angles, int axis, float delta, float lo, float hi) {
    switch (axis) {
        // With x at 58, delta 5 and limits 0 to 60 the angle becomes 60; the excess 3 is dropped,
        // so turning back responds at once.
        case 0:
            angles.x = host::clamp(angles.x + delta, lo, hi);
            break;
        case 1:
            angles.y = host::clamp(angles.y + delta, lo, hi);
            break;
        case 2:
            angles.z = host::clamp(angles.z + delta, lo, hi);
            break;
        default:
            break;
    }
    // A null part still has its angles advanced above; just the posing is skipped.
    if (part) part->setLocalRotation(host::fromEuler(angles));
}

void alignPair(host::Object* cylinder, host::Object* rod) {
    if (!cylinder || !rod) return;
    cylinder->lookAt(rod->position(), cylinder->up());
    rod->lookAt(cylinder->position(), rod->up());
}

const host::Input* inputOf(const host::World& world) {
    return world.system<host::Input>();
}

bool keyHeld(const host::Input* in, host::KeyCode key) {
    return in && in->getKey(key);
}

bool keyReleased(const host::Input* in, host::KeyCode key) {
    return in && in->getKeyUp(key);
}

void setPitch(host::AudioSource* source, float pitch) {
    if (source) source->pitch = pitch;
}

}  // namespace game
