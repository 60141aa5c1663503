#pragma once
// The front loader's two sliding lift parts, left and right, moved between their end
// positions by key combinations; changes the pitch of the rear arm's hydraulic sound.
#include "host/Component.h"
#include "host/Input.h"
#include "host/Math.h"

namespace host {
class Object;
}

namespace game {

class RearArron;

class FrontLift : public host::Component {
    HOST_COMPONENT(FrontLift)
public:
    using Key = host::KeyCode;

    host::Object* targetA_L = nullptr;
    host::Object* targetB_R = nullptr;
    float speed = 0;
    Key KeyFOR_L = Key::None, KeyAB_L = Key::None, KeyBAK_L = Key::None;
    host::Vec3 forwardPos_L, rearPos_L;
    Key KeyFOR_R = Key::None, KeyAB_R = Key::None, KeyBAK_R = Key::None;
    host::Vec3 forwardPos_R, rearPos_R;
    RearArron* soundG = nullptr;

    void FrontliftupL();
    void FrontliftdowenL();
    void FrontliftupR();
    void FrontliftdowenR();

    void update() override;

private:
    void keyPair(const host::Input* in, Key hold, Key direction, void (FrontLift::*motion)());
};

}  // namespace game
