/*
 * Each frame adds a small turn to the current rotation, multiplied on the left for a world axis
 * and on the right for the object's own.
 */
#include "decor/Rotator.h"

#include "host/Object.h"
#include "host/World.h"

namespace game {

void Rotator::update() {
    if (host::lengthSquared(axis) < 1e-12f) return;
    const float degrees = speed * world().time().deltaTime();
    if (degrees == 0) return;
    const host::Quat turn = host::angleAxis(degrees, host::normalized(axis));
    host::Object& o = object();
    if (worldSpace)
        o.setRotation(turn * o.rotation());
    else
        o.setLocalRotation(o.localRotation() * turn);
}

}  // namespace game
