#pragma once
// Small camera companions: DragCamera switches itself off without a CameraMove to serve,
// MenuCamera hides its camera in the garage scenes, rotate spins its object steadily.
#include "host/Component.h"
#include "host/Math.h"

namespace game {

class CameraMove;

class DragCamera : public host::Component {
    HOST_COMPONENT(DragCamera)
public:
    CameraMove* cm = nullptr;

    void start() override;
    void EnableDrag(bool state);

private:
    host::Sequence checkCamera();
};

class MenuCamera : public host::Component {
    HOST_COMPONENT(MenuCamera)
public:
    void start() override;
};

class rotate : public host::Component {
    HOST_COMPONENT(rotate)
public:
    host::Vec3 axis;  // degrees a second about each local axis

    void lateUpdate() override;
};

}  // namespace game
