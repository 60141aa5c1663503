/*
 * Turns one joint a frame's worth at a time while its keys are held, working from an angle vector
 * that start() reads from the model. The two directions are tested separately in update(), and
 * lateUpdate() re-aims the piston pair.
 */
#include "equipment/FrontBucket.h"

#include "equipment/Hydraulics.h"
#include "equipment/RearArron.h"
#include "host/Object.h"
#include "host/World.h"

namespace game {

void FrontBucket::start() {
    // Without this the first turn would pose the joint from the vector's default and lose the
    // model's own pose.
    if (target) myRotation = target->localEulerAngles();
}

void FrontBucket::Frontbucketfor() {
    turnJoint(target, myRotation, static_cast<int>(myRotAxis), speed * world().time().deltaTime(), minValue,
              maxValue);
}

void FrontBucket::Frontbucketrea() {
    turnJoint(target, myRotation, static_cast<int>(myRotAxis), -speed * world().time().deltaTime(), minValue,
              maxValue);
}

void FrontBucket::setPitch(float pitch) {
    if (soundT) game::setPitch(soundT->audioF, pitch);
}

void FrontBucket::update() {
    const host::Input* in = inputOf(world());
    if (keyHeld(in, KeyAB) && keyHeld(in, KeyFOR)) {
        Frontbucketfor();
        setPitch(kHydraulicPitchMoving);
    } else if (keyReleased(in, KeyFOR)) {
        setPitch(kHydraulicPitchRest);
    }
    if (keyHeld(in, KeyAB) && keyHeld(in, KeyBAK)) {
        Frontbucketrea();
        setPitch(kHydraulicPitchMoving);
    } else if (keyReleased(in, KeyBAK)) {
        setPitch(kHydraulicPitchRest);
    }
}

void FrontBucket::lateUpdate() {
    alignPair(Pis1T, Pis2T);
}

}  // namespace game
