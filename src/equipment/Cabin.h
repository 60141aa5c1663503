#pragma once
// The cabin's two doors and two windows: each key press flips its part between shut and
// open (turning the target about the part's own up axis) with the door sound, and every
// frame each part eases toward its target.
#include <vector>

#include "host/Component.h"
#include "host/Input.h"
#include "host/Math.h"

namespace host {
class AudioSource;
struct AudioClip;
class Object;
}  // namespace host

namespace game {

class Cabin : public host::Component {
    HOST_COMPONENT(Cabin)
public:
    using Key = host::KeyCode;
    static constexpr float kDoorVolume = 0.7f;

    host::Object* Door_Left = nullptr;
    Key keyLeftDoor = Key::None;
    float angelFB_LeftDoor = 0;
    host::Object* Door_Right = nullptr;
    Key keyRightDoor = Key::None;
    float angelFB_RightDoor = 0;
    host::Object* Window_Left = nullptr;
    Key keyLeftWindow = Key::None;
    float angelFB_LeftWindow = 0;
    host::Object* Window_Right = nullptr;
    Key keyRightWindow = Key::None;
    float angelFB_RightWindow = 0;
    host::AudioClip* doorS = nullptr;

    // The doors button of the driving screen: both doors flip on the next frame, as if
    // both door keys had been pressed.
    void kapilar() { doorsButton = true; }

    // Shut state of left door, right door, left window, right window.
    bool leftDoorShut() const { return a; }
    bool rightDoorShut() const { return b; }
    bool leftWindowShut() const { return c; }
    bool rightWindowShut() const { return d; }
    host::Quat leftDoorTarget() const { return tRotationLeft_Door; }

    void start() override;
    void update() override;

private:
    void toggle(bool pressed, float angle, host::Quat& target, bool& shut);
    void ease(host::Object* part, host::Quat target);

    float smooth = 0.3f;
    host::Quat tRotationLeft_Door, tRotationRight_Door, tRotationLeft_Window, tRotationRight_Window;
    bool a = true, b = true, c = true, d = true;
    host::Handle<host::AudioSource> sound_Door;
    bool doorsButton = false;
};

// The horn: each press plays one clip picked at random from the list, from its start.
class korna : public host::Component {
    HOST_COMPONENT(korna)
public:
    host::AudioSource* audioSource = nullptr;
    std::vector<host::AudioClip*> shoot;

    // With no clips in the list the press does nothing.
    void cals();
    host::AudioClip* lastClip() const { return shootClip; }

private:
    host::AudioClip* shootClip = nullptr;
};

}  // namespace game
