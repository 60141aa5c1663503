#pragma once
// The front loader's bucket joint: turns about one chosen Euler axis by key combinations,
// clamped to its limits, and changes the pitch of the rear arm's hydraulic sound.
#include "host/Component.h"
#include "host/Input.h"
#include "host/Math.h"

namespace host {
class Object;
}

namespace game {

class RearArron;

enum class RotAxis { XAxis = 0, YAxis = 1, ZAxis = 2 };

class FrontBucket : public host::Component {
    HOST_COMPONENT(FrontBucket)
public:
    using Key = host::KeyCode;

    host::Object* Pis1T = nullptr;
    host::Object* Pis2T = nullptr;
    Key KeyFOR = Key::None, KeyAB = Key::None, KeyBAK = Key::None;
    float speed = 0;
    float minValue = 0, maxValue = 0;
    host::Object* target = nullptr;
    RotAxis myRotAxis = RotAxis::XAxis;
    RearArron* soundT = nullptr;

    void Frontbucketfor();
    void Frontbucketrea();

    host::Vec3 angles() const { return myRotation; }

    void start() override;
    void update() override;
    void lateUpdate() override;

private:
    void setPitch(float pitch);
    host::Vec3 myRotation;
};

}  // namespace game
