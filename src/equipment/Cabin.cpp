/*
 * Swings the doors and windows in two stages: toggle turns a stored target rotation and flips its
 * shut flag, and ease moves the part toward that target every frame. start must run first, because
 * the placed rotations it reads are the shut poses the targets turn from.
 */
#include "equipment/Cabin.h"

#include "equipment/Hydraulics.h"
#include "host/Object.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"

namespace game {

void Cabin::start() {
    if (Door_Left) tRotationLeft_Door = Door_Left->localRotation();
    if (Door_Right) tRotationRight_Door = Door_Right->localRotation();
    if (Window_Left) tRotationLeft_Window = Window_Left->localRotation();
    if (Window_Right) tRotationRight_Window = Window_Right->localRotation();
    sound_Door = object().get<host::AudioSource>();
}

void Cabin::toggle(bool pressed, float angle, host::Quat& target, bool& shut) {
    if (!pressed) return;
    // Multiplied on the right, so the part turns about its own up axis.
    target = target * host::angleAxis(shut ? angle : -angle, host::Vec3::up());
    shut = !shut;
    if (host::AudioSource* sound = sound_Door.get()) sound->PlayOneShot(doorS, kDoorVolume);
}

void Cabin::ease(host::Object* part, host::Quat target) {
    if (!part) return;
    // A share of the remaining turn, not a fixed step: with smooth at 0.3 a 0.02 s frame covers
    // 0.06 of it, and the clamp keeps frames over a third of a second from overshooting.
    const float t = host::clamp01(smooth * 10 * world().time().deltaTime());
    part->setLocalRotation(host::nlerp(part->localRotation(), target, t));
}

void Cabin::update() {
    const host::Input* in = inputOf(world());
    auto pressed = [in](Key key) { return in && in->getKeyDown(key); };
    // Taken and cleared before use, so one press flips the doors once; each door flips its own
    // state, so one open and one shut swap.
    const bool doors = doorsButton;
    doorsButton = false;
    toggle(pressed(keyLeftDoor) || doors, angelFB_LeftDoor, tRotationLeft_Door, a);
    toggle(pressed(keyRightDoor) || doors, angelFB_RightDoor, tRotationRight_Door, b);
    toggle(pressed(keyLeftWindow), angelFB_LeftWindow, tRotationLeft_Window, c);
    toggle(pressed(keyRightWindow), angelFB_RightWindow, tRotationRight_Window, d);
    ease(Door_Right, tRotationRight_Door);
    ease(Door_Left, tRotationLeft_Door);
    ease(Window_Right, tRotationRight_Window);
    ease(Window_Left, tRotationLeft_Window);
}

void korna::cals() {
    if (shoot.empty() || !audioSource) return;
    const int index = world().services().random.range(0, static_cast<int>(shoot.size()));
    shootClip = shoot[static_cast<std::size_t>(index)];
    audioSource->clip = shootClip;
    audioSource->Play();
}

}  // namespace game
