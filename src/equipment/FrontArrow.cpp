/*
 * Keeps the arm, plate and linkage angles in three vectors, changes them by speed times frame
 * time, and writes them to the objects at the end of update. Panel flags are served first, then
 * key combinations. The cylinder pairs are aligned in lateUpdate, once the new angles are in
 * place.
 */
#include "equipment/FrontArrow.h"

#include <utility>

#include "equipment/Hydraulics.h"
#include "host/Object.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"

namespace game {

float FrontArrow::dt() const {
    return world().time().deltaTime();
}

void FrontArrow::start() {
    // The linkage continues from its scene pose; armRot and plateRot are not read from their
    // objects, so the first update turns arm and plate to the stored angles.
    if (Det) DetRot = Det->localEulerAngles();
    audioF = object().get<host::AudioSource>();
}

// A step that would cross a limit is refused whole, not shortened: at 29.5 with a limit of 30, a
// step of 1 leaves the plate at 29.5 and the pitch unchanged.
void FrontArrow::indir() {
    const float d = plateSpeed * dt();
    if (!allowed(plateRot.x, d, minPlateAngle, maxPlateAngle)) return;
    plateRot.x += d;
    setPitch(audioF, kHydraulicPitchMoving);
}

void FrontArrow::kaldir() {
    const float d = -plateSpeed * dt();
    if (!allowed(plateRot.x, d, minPlateAngle, maxPlateAngle)) return;
    plateRot.x += d;
    setPitch(audioF, kHydraulicPitchMoving);
}

// The plate and the linkage turn against the arm without a test of their own.
void FrontArrow::armStep(float d) {
    // An arm step of 2 takes 2 from both the plate and the linkage, which cancels the turn for
    // parts carried by the arm.
    armRot.x += d;
    plateRot.x -= d;
    DetRot.x -= d;
    setPitch(audioF, kHydraulicPitchMoving);
}

void FrontArrow::kovaindir() {
    const float d = armSpeed * dt();
    if (allowed(armRot.x, d, minArmAngle, maxArmAngle)) armStep(d);
}

void FrontArrow::kovakaldir() {
    const float d = -armSpeed * dt();
    if (allowed(armRot.x, d, minArmAngle, maxArmAngle)) armStep(d);
}

void FrontArrow::update() {
    // The flags are independent: away from the limits, opposite buttons held together cancel out,
    // and a button held along with its key combination steps twice in the frame.
    if (pressing) indir();
    if (presiki) kaldir();
    if (kova) kovaindir();
    if (kovaa) kovakaldir();

    // With the lower limit above the upper one, allowed would refuse every step; a pair of 40 and
    // -10 becomes -10 and 40.
    if (minArmAngle > maxArmAngle) std::swap(minArmAngle, maxArmAngle);
    if (minPlateAngle > maxPlateAngle) std::swap(minPlateAngle, maxPlateAngle);

    const host::Input* in = inputOf(world());
    const float armD = armSpeed * dt();
    // The limit test is part of the condition, so with both direction keys held the first
    // direction wins until its limit refuses it, and the other branch then steps back.
    if (keyHeld(in, KeyAB1) && keyHeld(in, KeyFOR1) && allowed(armRot.x, armD, minArmAngle, maxArmAngle))
        armStep(armD);
    else if (keyHeld(in, KeyAB1) && keyHeld(in, KeyBAK1) &&
             allowed(armRot.x, -armD, minArmAngle, maxArmAngle))
        armStep(-armD);

    const float plateStep = plateSpeed * dt();
    // Tested here to let a refused step fall through to the other direction; indir and kaldir
    // repeat the test with the same values.
    if (keyHeld(in, KeyAB2) && keyHeld(in, KeyFOR2) &&
        allowed(plateRot.x, plateStep, minPlateAngle, maxPlateAngle))
        indir();
    else if (keyHeld(in, KeyAB2) && keyHeld(in, KeyBAK2) &&
             allowed(plateRot.x, -plateStep, minPlateAngle, maxPlateAngle))
        kaldir();

    // Releasing one direction key rests the pitch even if another is still held; the next step
    // that is allowed raises it again.
    if (keyReleased(in, KeyFOR1) || keyReleased(in, KeyBAK1) || keyReleased(in, KeyFOR2) ||
        keyReleased(in, KeyBAK2))
        setPitch(audioF, kHydraulicPitchRest);

    if (arm) arm->setLocalEulerAngles(armRot);
    if (plate) plate->setLocalEulerAngles(plateRot);
    if (Det) Det->setLocalEulerAngles(DetRot);
}

void FrontArrow::lateUpdate() {
    alignPair(Pis1T, Pis2T);
    alignPair(Pis1J, Pis2J);
    alignPair(Pis1H, Pis2H);
    alignPair(Pis1K, Pis2K);
    alignPair(Pis1C, Pis2C);
}

}  // namespace game
