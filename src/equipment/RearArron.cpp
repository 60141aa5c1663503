/*
 * Moves two legs, two carriages and four turning joints a small step per frame. Each named motion
 * wraps slidePart() or turnJoint() with the settings of one part, and update() runs these motions
 * from two sources: flags set by the panel handlers, then key pairs. The joints are posed from
 * angle vectors that start() seeds from the model, so start() has to run before the first motion.
 * Finally lateUpdate() re-aims the cylinder pairs.
 */
#include "equipment/RearArron.h"

#include "equipment/Hydraulics.h"
#include "host/Object.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"

namespace game {

float RearArron::dt() const {
    // Multiplying by the frame time makes the speeds per second: a speed of 0.5 over a frame of
    // 0.02 s gives a step of 0.01, whatever the frame rate.
    return world().time().deltaTime();
}

void RearArron::RearliftupL() {
    // Up and down share one speed and differ in the end position they head for; the slide stops
    // there, so holding the key longer changes nothing.
    slidePart(targetA_L, forwardPos_L, speed * dt());
}
void RearArron::RearliftdowenL() {
    slidePart(targetA_L, rearPos_L, speed * dt());
}
void RearArron::RearliftupR() {
    slidePart(targetB_R, forwardPos_R, speed * dt());
}
void RearArron::RearliftdowenR() {
    slidePart(targetB_R, rearPos_R, speed * dt());
}
void RearArron::Arrow0up() {
    slidePart(arrow0, forwardPos_Arrow, speedRear_Arron * dt());
}
void RearArron::Arrow0dowen() {
    slidePart(arrow0, rearPos_Arrow, speedRear_Arron * dt());
}
void RearArron::Arrow5up() {
    slidePart(arrow5, forwardPos_Arrow5, speedRear_Arron5 * dt());
}
void RearArron::Arrow5dowen() {
    slidePart(arrow5, rearPos_Arrow5, speedRear_Arron5 * dt());
}

void RearArron::Arrow1up() {
    // Up and down share the vector, the axis and the limits, and differ in the sign of the step.
    // With a positive speed, up therefore runs toward the maximum and down toward the minimum.
    turnJoint(Arrow1, myRotation_Arrow1, static_cast<int>(myRotAxis_Arrow1), speedRear_Arrow1 * dt(),
              minValue_Arrow1, maxValue_Arrow1);
}
void RearArron::Arrow1dowen() {
    turnJoint(Arrow1, myRotation_Arrow1, static_cast<int>(myRotAxis_Arrow1), -speedRear_Arrow1 * dt(),
              minValue_Arrow1, maxValue_Arrow1);
}
void RearArron::Arrow2up() {
    turnJoint(Arrow2, myRotation_Arrow2, static_cast<int>(myRotAxis_Arrow2), speedRear_Arrow2 * dt(),
              minValue_Arrow2, maxValue_Arrow2);
}
void RearArron::Arrow2dowen() {
    turnJoint(Arrow2, myRotation_Arrow2, static_cast<int>(myRotAxis_Arrow2), -speedRear_Arrow2 * dt(),
              minValue_Arrow2, maxValue_Arrow2);
}
void RearArron::Arrow3up() {
    turnJoint(Arrow3, myRotation_Arrow3, static_cast<int>(myRotAxis_Arrow3), speedRear_Arrow3 * dt(),
              minValue_Arrow3, maxValue_Arrow3);
}
void RearArron::Arrow3dowen() {
    turnJoint(Arrow3, myRotation_Arrow3, static_cast<int>(myRotAxis_Arrow3), -speedRear_Arrow3 * dt(),
              minValue_Arrow3, maxValue_Arrow3);
}
void RearArron::Arrow4up() {
    turnJoint(Arrow4, myRotation_Arrow4, static_cast<int>(myRotAxis_Arrow4), speedRear_Arrow4 * dt(),
              minValue_Arrow4, maxValue_Arrow4);
}
void RearArron::Arrow4dowen() {
    turnJoint(Arrow4, myRotation_Arrow4, static_cast<int>(myRotAxis_Arrow4), -speedRear_Arrow4 * dt(),
              minValue_Arrow4, maxValue_Arrow4);
}

host::Vec3 RearArron::jointAngles(int joint) const {
    switch (joint) {
        case 1:
            return myRotation_Arrow1;
        case 2:
            return myRotation_Arrow2;
        case 3:
            return myRotation_Arrow3;
        case 4:
            return myRotation_Arrow4;
        default:
            // A number outside 1 to 4 gives a default vector rather than an error, so a caller
            // cannot tell it from a joint with those angles.
            return {};
    }
}

void RearArron::start() {
    // Until this has run audioF is null, which setPitch() and keyPair() both tolerate.
    audioF = object().get<host::AudioSource>();
    // The limits have to enclose the angle read here: a start angle of 350 with limits -20 to 20
    // would jump to 20 on the first turn.
    if (Arrow1) myRotation_Arrow1 = Arrow1->localEulerAngles();
    if (Arrow2) myRotation_Arrow2 = Arrow2->localEulerAngles();
    if (Arrow3) myRotation_Arrow3 = Arrow3->localEulerAngles();
    if (Arrow4) myRotation_Arrow4 = Arrow4->localEulerAngles();
}

void RearArron::keyPair(const host::Input* in, Key hold, Key direction, void (RearArron::*motion)(),
                        bool startsSound) {
    // Both keys are needed to move, but the release of the direction key alone resets the pitch,
    // whether or not the hold key is down.
    if (keyHeld(in, hold) && keyHeld(in, direction)) {
        (this->*motion)();
        setPitch(audioF, kHydraulicPitchMoving);
        // Started only when silent: restarting a sounding clip every frame would turn the
        // hydraulic hum into a stutter of clicks.
        if (startsSound && audioF && !audioF->isPlaying()) audioF->Play();
    } else if (keyReleased(in, direction)) {
        setPitch(audioF, kHydraulicPitchRest);
    }
}

void RearArron::update() {
    // These flag motions bypass keyPair(), so they leave the pitch and the playing state as they
    // are. A flag and its matching key pair in the same frame move the part two steps, still
    // stopped at the same end.
    if (solindir) RearliftdowenL();
    if (solkaldir) RearliftupL();
    if (sagindir) RearliftdowenR();
    if (sagkaldir) RearliftupR();
    if (kepceac) Arrow1up();
    if (kepcekapat) Arrow1dowen();
    if (kepcesol) Arrow0up();
    if (kepcesag) Arrow0dowen();
    if (bombirileri) Arrow2up();
    if (bombirgeri) Arrow2dowen();
    if (bomikiileri) Arrow3up();
    if (bomikigeri) Arrow3dowen();
    if (bombac) Arrow2up();
    if (bombkapat) Arrow2dowen();
    if (arkakovaac) Arrow4up();
    if (arkakovakapat) Arrow4dowen();

    const host::Input* in = inputOf(world());
    // Only the left leg's raise keys start the sound; every pair sets the pitch.
    keyPair(in, KeyAB_L, KeyFOR_L, &RearArron::RearliftupL, true);
    keyPair(in, KeyAB_L, KeyBAK_L, &RearArron::RearliftdowenL, false);
    keyPair(in, KeyAB_R, KeyFOR_R, &RearArron::RearliftupR, false);
    keyPair(in, KeyAB_R, KeyBAK_R, &RearArron::RearliftdowenR, false);
    keyPair(in, KeyAB_Arrow, KeyFOR_Arrow, &RearArron::Arrow0up, false);
    keyPair(in, KeyAB_Arrow, KeyBAK_Arrow, &RearArron::Arrow0dowen, false);
    keyPair(in, KeyAB_Arrow1, KeyFOR_Arrow1, &RearArron::Arrow1up, false);
    keyPair(in, KeyAB_Arrow1, KeyBAK_Arrow1, &RearArron::Arrow1dowen, false);
    keyPair(in, KeyAB_Arrow2, KeyFOR_Arrow2, &RearArron::Arrow2up, false);
    keyPair(in, KeyAB_Arrow2, KeyBAK_Arrow2, &RearArron::Arrow2dowen, false);
    keyPair(in, KeyAB_Arrow3, KeyFOR_Arrow3, &RearArron::Arrow3up, false);
    keyPair(in, KeyAB_Arrow3, KeyBAK_Arrow3, &RearArron::Arrow3dowen, false);
    keyPair(in, KeyAB_Arrow4, KeyFOR_Arrow4, &RearArron::Arrow4up, false);
    keyPair(in, KeyAB_Arrow4, KeyBAK_Arrow4, &RearArron::Arrow4dowen, false);
    keyPair(in, KeyAB_Arrow5, KeyFOR_Arrow5, &RearArron::Arrow5up, false);
    keyPair(in, KeyAB_Arrow5, KeyBAK_Arrow5, &RearArron::Arrow5dowen, false);
}

void RearArron::lateUpdate() {
    // Each pair is handled on its own: a missing end skips that pair and the others are still
    // aligned.
    alignPair(Piston1F, Piston2F);
    alignPair(Piston1G, Piston2G);
    alignPair(Piston1B, Piston2B);
    alignPair(Piston1C, Piston2C);
    alignPair(Piston1D, Piston2D);
    alignPair(Det1D, Det2D);
    alignPair(Det1C, Det2C);
}

}  // namespace game
