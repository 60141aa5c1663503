#pragma once
// The on-screen steering wheel: a finger on the wheel turns it by dragging round its centre,
// and the wheel springs back to straight ahead once the finger lets go. Its turn, as a
// fraction of full lock, is the steering it asks of the vehicle (through DrivingControls).
//
// The wheel's picture (`rim`, an Image of a round rim with spokes) is turned with it.
#include "host/ui/Selectable.h"

namespace host {

class Image;

class SteeringWheel : public Selectable {
    HOST_COMPONENT(SteeringWheel)
public:
    float maxAngle = 180;     // degrees of turn at full lock, either way
    float returnSpeed = 540;  // degrees a second back to straight ahead once let go
    Image* rim = nullptr;     // turned with the wheel; the Image on the wheel's own object when unset

    // Degrees turned, clockwise (to the right) positive, within -maxAngle .. maxAngle.
    float angle() const { return angle_; }
    // -1 (full left) .. 1 (full right).
    float steer() const;
    bool held() const { return isPressed(); }

    void start() override;
    void update() override;
    void onDisable() override;

protected:
    void handlePress(Vec3 point) override;
    void handleDrag(Vec3 point) override;

private:
    // Counter-clockwise degrees of the point round the wheel's centre, or false when the
    // point is too near the centre to tell.
    bool fingerAngle(Vec3 point, float& degrees) const;
    void turnTo(float degrees);

    float angle_ = 0;
    float lastFinger_ = 0;  // the finger's angle at the previous press or drag
    bool fingerKnown_ = false;
};

}  // namespace host
