/*
 * Slides two parts, each between its own two end positions, at one shared speed. For each of four
 * key combinations update() calls keyPair(), which runs the matching slide for this frame and sets
 * the pitch of the sound reached through soundG.
 */
#include "equipment/FrontLift.h"

#include "equipment/Hydraulics.h"
#include "equipment/RearArron.h"
#include "host/Object.h"
#include "host/World.h"

namespace game {

void FrontLift::FrontliftupL() {
    slidePart(targetA_L, forwardPos_L, speed * world().time().deltaTime());
}
void FrontLift::FrontliftdowenL() {
    slidePart(targetA_L, rearPos_L, speed * world().time().deltaTime());
}
void FrontLift::FrontliftupR() {
    slidePart(targetB_R, forwardPos_R, speed * world().time().deltaTime());
}
void FrontLift::FrontliftdowenR() {
    slidePart(targetB_R, rearPos_R, speed * world().time().deltaTime());
}

void FrontLift::keyPair(const host::Input* in, Key hold, Key direction, void (FrontLift::*motion)()) {
    // The source is looked up on each call rather than kept, because the other component fills
    // audioF in its own start().
    host::AudioSource* sound = soundG ? soundG->audioF : nullptr;
    if (keyHeld(in, hold) && keyHeld(in, direction)) {
        (this->*motion)();
        setPitch(sound, kHydraulicPitchMoving);
    } else if (keyReleased(in, direction)) {
        setPitch(sound, kHydraulicPitchRest);
    }
}

void FrontLift::update() {
    const host::Input* in = inputOf(world());
    keyPair(in, KeyAB_L, KeyFOR_L, &FrontLift::FrontliftupL);
    keyPair(in, KeyAB_L, KeyBAK_L, &FrontLift::FrontliftdowenL);
    keyPair(in, KeyAB_R, KeyFOR_R, &FrontLift::FrontliftupR);
    keyPair(in, KeyAB_R, KeyBAK_R, &FrontLift::FrontliftdowenR);
}

}  // namespace game
