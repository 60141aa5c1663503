#include "host/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "host/Input.h"
#include "host/Object.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Rigidbody.h"
#include "host/vehicle/DrivingControls.h"

namespace host {

namespace {
constexpr float kDeadZone = 0.01f;  // pedal travel that counts as no input
constexpr float kStopped = 0.05f;   // m/s under which the truck counts as standing
// Engine pull left at top speed, as a share of the pull from standstill: a loaded truck
// gathers its last few km/h slowly.
constexpr float kPullAtTopSpeed = 0.4f;
// With the handbrake held the rear tyres slide: sideways speed fades at this rate (1/s)
// instead of vanishing at once.
constexpr float kHandbrakeSideGrip = 2.5f;

Vec3 flatForward(const Object& o) {
    Vec3 f = o.forward();
    f.y = 0;
    const float l = length(f);
    return l > 1e-6f ? f / l : Vec3::forward();
}

// Degrees of full lock at speed `s`: the wheels turn less the faster the truck goes.
float lockAt(float s, float maxSpeed, float standstillLock, float topSpeedLock) {
    const float share = maxSpeed > 0 ? clamp01(std::fabs(s) / maxSpeed) : 0.0f;
    return lerp(standstillLock, topSpeedLock, share);
}

float pick(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

// Speed after one step of engine pull toward `target` (same sign as the pull), `amount`
// the throttle share 0..1 and `top` that direction's top speed.
float pull(float s, float target, float amount, float top, float acceleration, float rolling, float dt) {
    const bool forward = target > 0;
    const bool beyond = forward ? s > target : s < target;
    if (beyond) return moveTowards(s, target, rolling * dt);
    const float share = top > 0 ? clamp01(std::fabs(s) / top) : 1.0f;
    const float a = acceleration * amount * (1.0f - (1.0f - kPullAtTopSpeed) * share);
    return moveTowards(s, target, a * dt);
}
}  // namespace

Rigidbody* VehicleController::body() const {
    return object().getInParent<Rigidbody>();
}

float VehicleController::speed() const {
    Rigidbody* rb = body();
    if (!rb) return 0;
    return dot(rb->velocity(), flatForward(rb->object()));
}

float VehicleController::engineSpeed() const {
    const float s = speed();
    const float top = s >= 0 ? maxSpeed : reverseSpeed;
    return top > 0 ? clamp01(std::fabs(s) / top) : 0.0f;
}

float VehicleController::steerAngle() const {
    return lockAt(speed(), maxSpeed, maxSteerAngle, highSpeedSteerAngle) * steer_;
}

bool VehicleController::starting() const {
    return startId_ != 0 && world().sequences().isRunning(startId_);
}

void VehicleController::StartEngine() {
    if (engineRunning || starting()) return;
    startId_ = startSequence(startSequence_(), "engine start");
}

Sequence VehicleController::startSequence_() {
    co_await wait::seconds(startDuration);
    if (fuelLevel > 0) engineRunning = true;
}

void VehicleController::StopEngine() {
    if (startId_) stopSequence(startId_);
    startId_ = 0;
    engineRunning = false;
    fuelInput = 0;
}

void VehicleController::fuel1() {
    fuelLevel += 10;
}
void VehicleController::fuel2() {
    fuelLevel += 30;
}
void VehicleController::fuel3() {
    fuelLevel += 50;
}
void VehicleController::fuel4() {
    fuelLevel += 80;
}
void VehicleController::fuel5() {
    fuelLevel += 100;
}
void VehicleController::yolbenzin() {
    fuelLevel += 50;
}

void VehicleController::doldursoslar() {
    fuelLevel += 50;
    showSos(false);
}

void VehicleController::doldur() {
    fuelLevel += 50;
    if (engineRunning) {
        fuelInput = 0;
        StopEngine();
    } else {
        StartEngine();
    }
    showSos(false);
}

void VehicleController::gazver() {
    minPitch = 0.678f;
}
void VehicleController::gazkes() {
    minPitch = 0.278f;
}

void VehicleController::motordurdur() {
    playerControl = false;
    // A start under way would switch the engine back on behind the scene's back.
    if (startId_) stopSequence(startId_);
    startId_ = 0;
    engineRunning = false;
}

void VehicleController::motorcalistir() {
    playerControl = true;
    engineRunning = true;
}

void VehicleController::showSos(bool shown) {
    if (sosekran && sosekran->activeSelf() != shown) sosekran->setActive(shown);
}

float VehicleController::readFuelInput() {
    if (fuelLevel > 0) {
        showSos(false);
        return fuelInput;
    }
    if (engineRunning) {
        fuelInput = 0;
        engineRunning = false;
    }
    showSos(true);
    return 0;
}

void VehicleController::gatherPlayerInput() {
    float throttle = 0, steer = 0, handbrake = 0;
    if (Input* in = world().system<Input>()) {
        in->claimArrows();
        const bool up = in->getKey(KeyCode::UpArrow) || in->getKey(KeyCode::W);
        const bool down = in->getKey(KeyCode::DownArrow) || in->getKey(KeyCode::S);
        const bool leftKey = in->getKey(KeyCode::LeftArrow) || in->getKey(KeyCode::A);
        const bool rightKey = in->getKey(KeyCode::RightArrow) || in->getKey(KeyCode::D);
        // The axes follow the same keys unless a gamepad or a script holds them, so the
        // stronger of the two is taken rather than their sum.
        throttle = pick(static_cast<float>(up) - static_cast<float>(down), in->getAxis("Vertical"));
        steer = pick(static_cast<float>(rightKey) - static_cast<float>(leftKey), in->getAxis("Horizontal"));
        if (in->getKey(KeyCode::Space)) handbrake = 1;
    }
    if (const DrivingControls* c = DrivingControls::firstFor(*this)) {
        throttle += c->throttle();
        steer += c->steer();
        handbrake = std::max(handbrake, c->handbrakeInput());
    }
    throttleInput = clamp(throttle, -1.0f, 1.0f);
    steerInput = clamp(steer, -1.0f, 1.0f);
    handbrakeInput = clamp01(handbrake);
}

void VehicleController::update() {
    if (playerControl) gatherPlayerInput();
    if (fuelLevel > 0) showSos(false);
    updateEngineSound();
}

void VehicleController::updateEngineSound() {
    AudioSource* s = engineSound;
    if (!s) return;
    if (engineRunning) {
        s->pitch = minPitch + (maxPitch - minPitch) * engineSpeed();
        s->loop = true;
        if (!s->isPlaying() && !s->isPaused() && s->clip && s->isActiveAndEnabled()) s->Play();
    } else if (s->isPlaying() || s->isPaused()) {
        s->Stop();
    }
}

void VehicleController::consumeFuel(float dt) {
    fuelLevel -= (idleConsumption + consumption * engineSpeed()) * dt;
    fuelLevel = clamp(fuelLevel, 0.0f, std::max(fuelCapacity, 0.0f));
}

void VehicleController::fixedUpdate() {
    const float dt = world().time().fixedDeltaTime();
    if (engineRunning) consumeFuel(dt);
    fuelInput = clamp(throttleInput, -1.0f, 1.0f);
    float fuel = readFuelInput();
    // A stopped engine burns nothing, whatever the pedal says.
    if (!engineRunning) fuel = 0;
    fuelInput = fuel;
    const float target = clamp(steerInput, -1.0f, 1.0f);
    steer_ = steerRate > 0 ? moveTowards(steer_, target, steerRate * dt) : target;
    Rigidbody* rb = body();
    // A kinematic body belongs to whoever made it so (a cut-scene, a parking lift).
    if (rb && !rb->isKinematic()) drive(*rb, fuel, dt);
}

void VehicleController::drive(Rigidbody& rb, float fuel, float dt) {
    const Vec3 forward = flatForward(rb.object());
    const Vec3 right{forward.z, 0, -forward.x};
    // The body's own velocity, so whatever the physics did last step (a wall, a car) counts.
    const Vec3 v = rb.velocity();
    float s = dot(v, forward);
    float side = dot(v, right);

    const float pedal = clamp(throttleInput, -1.0f, 1.0f);
    const float handbrake = clamp01(handbrakeInput);
    const float power = clamp(fuel, -1.0f, 1.0f) * (1.0f - handbrake);

    // The pedal against the direction of travel is the brake, and needs no engine.
    if (pedal < -kDeadZone && s > kStopped) {
        s = moveTowards(s, 0, brakeDeceleration * -pedal * dt);
    } else if (pedal > kDeadZone && s < -kStopped) {
        s = moveTowards(s, 0, brakeDeceleration * pedal * dt);
    } else if (power > kDeadZone) {
        s = pull(s, maxSpeed * power, power, maxSpeed, acceleration, rollingDeceleration, dt);
    } else if (power < -kDeadZone) {
        s = pull(s, reverseSpeed * power, -power, reverseSpeed, acceleration, rollingDeceleration, dt);
    } else {
        s = moveTowards(s, 0, rollingDeceleration * dt);
    }
    if (handbrake > 0) s = moveTowards(s, 0, handbrakeDeceleration * handbrake * dt);

    side *= handbrake * std::exp(-kHandbrakeSideGrip * dt);

    // Yaw rate = speed / turning radius, radius = wheelBase / tan(wheel angle); the sign of
    // the speed turns a reversing truck the other way.
    float yawRate = 0;
    const float angle = lockAt(s, maxSpeed, maxSteerAngle, highSpeedSteerAngle) * steer_ * kDegToRad;
    if (wheelBase > 0 && std::fabs(angle) > 1e-4f) yawRate = s * std::tan(angle) / wheelBase * kRadToDeg;

    rb.setVelocity(forward * s + right * side);
    rb.setAngularVelocity(yawRate);
}

}  // namespace host
