#pragma once
// Turns its object steadily about an axis (a turntable, a roof sign, a fan), in game time:
// it stands still while the game is paused.
#include "host/Component.h"
#include "host/Math.h"

namespace game {

class Rotator : public host::Component {
    HOST_COMPONENT(Rotator)
public:
    host::Vec3 axis = host::Vec3::up();  // about which to turn; any length but zero
    float speed = 45;                    // degrees a second, negative turns the other way
    bool worldSpace = false;             // the axis in world space rather than the object's own

    void update() override;
};

}  // namespace game
