#pragma once
// A small car that drives itself from the player's keys or the on-screen controls, for
// scenes that want a light car rather than the full truck (a drift pad's runabout, a menu
// showroom): engine pull up to a top speed, brake, reverse, a handbrake, speed-dependent
// steering, wheels that spin with the speed and turn with the steering, and an engine sound
// whose pitch follows the engine.
//
// It moves through its Rigidbody when it has one (so walls and cones push back), otherwise
// it moves its object directly.
#include <vector>

#include "host/Component.h"
#include "host/Math.h"

namespace host {
class AudioSource;
class DrivingControls;
class Object;
class Rigidbody;
}  // namespace host

namespace game {

class SimpleCar : public host::Component {
    HOST_COMPONENT(SimpleCar)
public:
    float maxSpeed = 16;           // m/s forward
    float reverseSpeed = 5;        // m/s backward
    float acceleration = 6;        // m/s² at full throttle
    float brakeDeceleration = 14;  // m/s² with the pedal against the way it rolls
    float handbrakeDeceleration = 8;
    float rollingDeceleration = 2;   // m/s² with no pedal
    float wheelBase = 2.6f;          // metres between the axles
    float maxSteerAngle = 32;        // degrees of front-wheel lock at standstill
    float highSpeedSteerAngle = 10;  // degrees at top speed
    float steerRate = 4;             // steering travel a second, full range is 2

    std::vector<host::Object*> wheels;       // every wheel spins with the speed
    std::vector<host::Object*> frontWheels;  // these also turn with the steering (list them in wheels too)
    float wheelRadius = 0.33f;

    host::AudioSource* engineSound = nullptr;
    float minPitch = 0.7f;
    float maxPitch = 1.9f;

    bool playerControl = true;                  // false: the inputs below are left to the scene
    host::DrivingControls* controls = nullptr;  // on-screen controls; the first free ones when unset

    // The inputs of this frame, from the keys and controls while playerControl is on.
    float throttleInput = 0;   // -1 (brake, then reverse) .. 1
    float steerInput = 0;      // -1 left .. 1 right
    float handbrakeInput = 0;  // 0 .. 1

    float speed() const { return speed_; }  // signed forward speed, m/s
    float steerAngle() const;               // degrees the front wheels are turned, + right
    float engineShare() const;              // 0 idle .. 1 top speed

    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    void gatherInput();
    void turnWheels(float dt);
    host::Rigidbody* body() const;

    float speed_ = 0;
    float steer_ = 0;                     // where the wheels are, -1 .. 1
    float spin_ = 0;                      // degrees the wheels have rolled, kept within a turn
    std::vector<host::Quat> restWheels_;  // each wheel's rotation as authored
};

}  // namespace game
