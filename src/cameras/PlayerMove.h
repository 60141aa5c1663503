#pragma once
// A first-person walker: smoothed mouse look (the camera child pitches, the walker yaws)
// and keyboard movement in the walker's own space. No gravity, no collisions.
#include "host/Component.h"

namespace host {
class Object;
}

namespace game {

class PlayerMove : public host::Component {
    HOST_COMPONENT(PlayerMove)
public:
    static constexpr float kPitchLimit = 70;

    struct Look {
        float x = 0;
        float y = 0;
    };

    float sensitivity = 5;
    float smoothing = 2;
    host::Object* cam = nullptr;  // the child named "Camera" when not set

    void awake() override;
    void update() override;

    Look accumulatedLook() const { return mouseLook; }

private:
    void look();
    void move();

    Look mouseLook;
    Look smoothV;
    float walkSpeed = 10;
    float runSpeed = 20;
    float strafingSpeed = 10;
};

}  // namespace game
