/*
 * Drives a car from pedal, steering and handbrake inputs, split between two clocks. The frame
 * update collects the inputs, poses the wheels and tunes the engine sound; the fixed step turns
 * those inputs into a signed speed and a yaw rate, applied to the body or straight to the object.
 * The two meet in the input fields, the speed and the eased steering position. Start has to run
 * first, because wheels without a recorded rest rotation are not posed.
 */
#include "decor/SimpleCar.h"

#include <algorithm>
#include <cmath>

#include "host/Input.h"
#include "host/Object.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Rigidbody.h"
#include "host/vehicle/DrivingControls.h"

namespace game {

namespace {
constexpr float kDeadZone = 0.01f;
constexpr float kStopped = 0.05f;

// Picks the larger magnitude instead of adding, so a key and an axis reporting the same press
// count once; a tie keeps a.
float stronger(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

// A car pointing straight up or down has no ground heading, so world forward stands in and the
// division by zero is avoided.
host::Vec3 flatForward(const host::Object& o) {
    host::Vec3 f = o.forward();
    f.y = 0;
    const float l = host::length(f);
    return l > 1e-6f ? f / l : host::Vec3::forward();
}
}  // namespace

host::Rigidbody* SimpleCar::body() const {
    return object().get<host::Rigidbody>();
}

float SimpleCar::engineShare() const {
    const float top = speed_ >= 0 ? maxSpeed : reverseSpeed;
    return top > 0 ? host::clamp01(std::fabs(speed_) / top) : 0.0f;
}

// Lock narrows with speed: at 8 of 16 m/s, full steering gives halfway between 32 and 10, which is
// 21 degrees.
float SimpleCar::steerAngle() const {
    const float share = maxSpeed > 0 ? host::clamp01(std::fabs(speed_) / maxSpeed) : 0.0f;
    return host::lerp(maxSteerAngle, highSpeedSteerAngle, share) * steer_;
}

void SimpleCar::start() {
    if (!controls)
        for (host::DrivingControls* c : world().findAll<host::DrivingControls>())
            if (!c->vehicle) {
                controls = c;
                break;
            }
    restWheels_.clear();
    // A null wheel still gets an entry, keeping indices in step with wheels.
    for (host::Object* w : wheels) restWheels_.push_back(w ? w->localRotation() : host::Quat{});
}

void SimpleCar::gatherInput() {
    float throttle = 0, steer = 0, handbrake = 0;
    if (host::Input* in = world().system<host::Input>()) {
        using host::KeyCode;
        in->claimArrows();
        const bool up = in->getKey(KeyCode::UpArrow) || in->getKey(KeyCode::W);
        const bool down = in->getKey(KeyCode::DownArrow) || in->getKey(KeyCode::S);
        const bool left = in->getKey(KeyCode::LeftArrow) || in->getKey(KeyCode::A);
        const bool right = in->getKey(KeyCode::RightArrow) || in->getKey(KeyCode::D);
        throttle = stronger(static_cast<float>(up) - static_cast<float>(down), in->getAxis("Vertical"));
        steer = stronger(static_cast<float>(right) - static_cast<float>(left), in->getAxis("Horizontal"));
        if (in->getKey(KeyCode::Space)) handbrake = 1;
    }
    if (controls && controls->isActiveAndEnabled()) {
        throttle += controls->throttle();
        steer += controls->steer();
        handbrake = std::max(handbrake, controls->handbrakeInput());
    }
    throttleInput = host::clamp(throttle, -1.0f, 1.0f);
    steerInput = host::clamp(steer, -1.0f, 1.0f);
    handbrakeInput = host::clamp01(handbrake);
}

void SimpleCar::update() {
    // With playerControl off, the input fields keep whatever the scene last wrote.
    if (playerControl) gatherInput();
    turnWheels(world().time().deltaTime());
    if (engineSound) {
        engineSound->pitch = minPitch + (maxPitch - minPitch) * engineShare();
        engineSound->loop = true;
        if (!engineSound->isPlaying() && engineSound->clip && engineSound->isActiveAndEnabled())
            engineSound->Play();
    }
}

void SimpleCar::fixedUpdate() {
    const float dt = world().time().fixedDeltaTime();
    const float pedal = host::clamp(throttleInput, -1.0f, 1.0f);
    const float handbrake = host::clamp01(handbrakeInput);
    // At rate 4, centre to full lock takes a quarter second. This runs ahead of the kinematic
    // exit, so the front wheels still answer the steering then.
    steer_ = steerRate > 0 ? host::moveTowards(steer_, host::clamp(steerInput, -1.0f, 1.0f), steerRate * dt)
                           : host::clamp(steerInput, -1.0f, 1.0f);

    host::Rigidbody* rb = body();
    // A kinematic body belongs to whoever made it so (a lift, a cut-scene).
    if (rb && rb->isKinematic()) return;
    const bool physical = rb != nullptr;
    host::Object& car = object();
    const host::Vec3 forward = flatForward(car);
    // Take back what the physics did last step (a wall stops the car).
    if (physical) speed_ = host::dot(rb->velocity(), forward);

    float s = speed_;
    // Braking is tested before driving, and moveTowards stops at zero, so a held pedal first halts
    // the car and only drives it the other way once the speed is within kStopped.
    if (pedal < -kDeadZone && s > kStopped) {
        s = host::moveTowards(s, 0, brakeDeceleration * -pedal * dt);
    } else if (pedal > kDeadZone && s < -kStopped) {
        s = host::moveTowards(s, 0, brakeDeceleration * pedal * dt);
    } else if (pedal > kDeadZone && handbrake < 0.5f) {
        // The pull fades toward the top speed, so the last km/h come slowly.
        const float share = maxSpeed > 0 ? host::clamp01(s / maxSpeed) : 1.0f;
        // Full throttle at 8 m/s pulls with 6 * 0.7 = 4.2 m/s². The pedal also scales the target,
        // so half throttle settles at 8 m/s.
        s = host::moveTowards(s, maxSpeed * pedal, acceleration * pedal * (1.0f - 0.6f * share) * dt);
    } else if (pedal < -kDeadZone && handbrake < 0.5f) {
        s = host::moveTowards(s, reverseSpeed * pedal, acceleration * -pedal * dt);
    } else {
        s = host::moveTowards(s, 0, rollingDeceleration * dt);
    }
    if (handbrake > 0) s = host::moveTowards(s, 0, handbrakeDeceleration * handbrake * dt);
    speed_ = s;

    // Yaw rate = speed / turning radius; a reversing car turns the other way.
    float yawRate = 0;
    const float angle = steerAngle() * host::kDegToRad;
    // At 8 m/s and 21 degrees: 8 * 0.384 / 2.6 is about 1.18 rad/s, or 68 degrees a second.
    if (wheelBase > 0 && std::fabs(angle) > 1e-4f)
        yawRate = s * std::tan(angle) / wheelBase * host::kRadToDeg;
    // A pulled handbrake lets the tail step out: the car turns more than its wheels say.
    if (handbrake > 0) yawRate *= 1.0f + 0.6f * handbrake;

    if (physical) {
        rb->setVelocity(forward * s);
        rb->setAngularVelocity(yawRate);
    } else {
        // Turned first, so the move below reads the new heading.
        car.setRotation(host::angleAxis(yawRate * dt, host::Vec3::up()) * car.rotation());
        car.setPosition(car.position() + flatForward(car) * (s * dt));
    }
}

void SimpleCar::turnWheels(float dt) {
    // Wrapping within a turn keeps the float angle precise however far the car rolls.
    if (wheelRadius > 0) spin_ = host::repeat(spin_ + speed_ / wheelRadius * host::kRadToDeg * dt, 360);
    const host::Quat roll = host::angleAxis(spin_, host::Vec3::right());
    const host::Quat steer = host::angleAxis(steerAngle(), host::Vec3::up());
    for (std::size_t i = 0; i < wheels.size() && i < restWheels_.size(); ++i) {
        host::Object* w = wheels[i];
        if (!w) continue;
        const bool front = std::find(frontWheels.begin(), frontWheels.end(), w) != frontWheels.end();
        // Roll applies first, about the axle, and steering then swings the rolling wheel; swapped,
        // the steering axis would tumble with the spin.
        w->setLocalRotation(front ? restWheels_[i] * steer * roll : restWheels_[i] * roll);
    }
}

}  // namespace game
