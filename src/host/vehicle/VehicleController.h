#pragma once
// The player's vehicle: an arcade truck model on a Rigidbody (engine force with a top
// speed, brake, reverse, handbrake, speed-dependent steering), the engine with its start
// sequence and sound, the fuel tank and its consumption, the player-control switch, the
// SOS screen shown when the tank runs dry, and the game's fuel operations.
#include "host/Component.h"
#include "host/Math.h"

namespace host {

class AudioSource;
class Rigidbody;
class DrivingControls;

class VehicleController : public Component {
    HOST_COMPONENT(VehicleController)
public:
    // Drivetrain (metres, seconds).
    float maxSpeed = 22;     // top speed forward, m/s
    float reverseSpeed = 6;  // top speed backward
    float acceleration = 4;  // m/s² at full throttle from standstill (less near top speed)
    float brakeDeceleration = 10;
    float handbrakeDeceleration = 14;
    float rollingDeceleration = 1.5f;  // with no input
    float wheelBase = 4.5f;            // steering radius at full lock = wheelBase / tan(maxSteerAngle)
    float maxSteerAngle = 35;          // degrees at standstill
    float highSpeedSteerAngle = 8;     // degrees at top speed
    float steerRate = 3;               // how fast the wheels follow the steering input, full range per second

    // Engine, fuel and sound.
    bool engineRunning = true;
    bool playerControl = true;
    float startDuration = 1.5f;  // seconds the engine start takes
    float fuelLevel = 100;
    float fuelCapacity = 100;
    float consumption = 0.5f;       // tank units a second at full engine speed
    float idleConsumption = 0.02f;  // tank units a second while the engine idles
    AudioSource* engineSound = nullptr;
    float minPitch = 0.278f;
    float maxPitch = 1.6f;
    Object* sosekran = nullptr;  // the SOS screen, shown when the tank runs dry

    // Inputs, each frame from the keys, axes and on-screen controls while the player
    // drives; scene components may set them too (the stop zone holds the handbrake).
    float throttleInput = 0;   // -1 (reverse/brake) .. 1
    float steerInput = 0;      // -1 left .. 1 right
    float handbrakeInput = 0;  // 0 .. 1
    float fuelInput = 0;       // the throttle the engine burns fuel on, after the tank check

    float speed() const;        // signed forward speed, m/s
    float engineSpeed() const;  // 0 (idle) .. 1 (top speed of the direction it moves in)
    float steerAngle() const;   // degrees the front wheels are turned now, + right
    bool starting() const;      // the start sequence is under way

    // The engine's own start sequence, and a plain stop.
    void StartEngine();
    void StopEngine();

    // The game's fuel operations: plain additions to the tank, no upper clamp.
    void fuel1();
    void fuel2();
    void fuel3();
    void fuel4();
    void fuel5();
    void yolbenzin();
    void doldursoslar();
    void doldur();
    void gazver();
    void gazkes();
    void motordurdur();
    void motorcalistir();

    void update() override;
    void fixedUpdate() override;

private:
    // The fuel input for this step, with the dry-tank rule.
    float readFuelInput();
    void gatherPlayerInput();
    void updateEngineSound();
    void consumeFuel(float dt);
    void drive(Rigidbody& body, float fuel, float dt);
    void showSos(bool shown);
    Rigidbody* body() const;
    Sequence startSequence_();

    float steer_ = 0;  // where the wheels are, -1 .. 1, following steerInput at steerRate
    SequenceId startId_ = 0;
};

}  // namespace host
