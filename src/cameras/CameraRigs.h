#pragma once
// The orbit cameras: CameraMove circles its target under one-finger drags, pinches and the
// wheel, with its pitch held within limits; CameraOrbitEx circles a vehicle on the pointer
// axes and zooms in whole steps. Both share the angle clamp and the orbit pose.
#include "host/Component.h"
#include "host/Input.h"
#include "host/Math.h"

namespace host {
class Object;
}

namespace game {

// Folds an angle once into (-360, 360] and then clamps it to [lo, hi].
float ClampAngle(float angle, float lo, float hi);

// The orbit rotation for pitch `y` and yaw `x`, and the point `distance` behind the pivot.
struct OrbitPose {
    host::Quat rotation;
    host::Vec3 position;
};
OrbitPose orbitPose(float x, float y, float distance, host::Vec3 pivot);

class CameraMove : public host::Component {
    HOST_COMPONENT(CameraMove)
public:
    static constexpr float kStartDelay = 0.3f;

    host::Object* target = nullptr;
    float distance = 8.21f;
    int cameraSpeed = 5;
    float xSpeed = 175;
    float ySpeed = 75;
    float pinchSpeed = 0;
    int yMinLimit = 10;
    int yMaxLimit = 80;
    float minDistance = 0.5f;
    float maxDistance = 1.5f;
    bool canDrag = false;
    bool isGarage = false;
    float newXValue = -15;
    float yOffset = 0;

    void start() override;
    void update() override;

    float yaw() const { return x; }
    float pitch() const { return y; }
    float lastPinchDistance() const { return lastDist; }

private:
    host::Sequence startUp();

    float lastDist = 0;
    float curDist = 0;
    float x = 0;
    float y = 0;
    host::Touch touch;
};

class CameraOrbitEx : public host::Component {
    HOST_COMPONENT(CameraOrbitEx)
public:
    static constexpr float kXSpeed = 250;
    static constexpr float kYSpeed = 120;

    host::Object* target_Car = nullptr;
    float distance = 6;

    void lateUpdate() override;

    float yaw() const { return x; }
    float pitch() const { return y; }
    float yawSpeed() const { return xSpeed; }
    float pitchSpeed() const { return ySpeed; }

private:
    float x = 0;
    float y = 0;
    float xSpeed = kXSpeed;
    float ySpeed = kYSpeed;
    float yMinLi = -30;
    float yMaxLi = 85;
};

}  // namespace game
