// The truck's engine and tank: the dry-tank rule with its SOS screen, the game's fuel
// operations, consumption, the start sequence and the engine sound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/Input.h"
#include "host/Log.h"
#include "host/Registry.h"
#include "host/Value.h"
#include "host/World.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioRegistration.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsRegistration.h"
#include "host/physics/PhysicsSystem.h"
#include "host/physics/Rigidbody.h"
#include "host/vehicle/DrivingControls.h"
#include "host/vehicle/VehicleController.h"
#include "host/vehicle/VehicleRegistration.h"

namespace host {
namespace {

// Fifty frames make one second of game time.
constexpr float kDt = 0.02f;

class EngineFuelTest : public ::testing::Test {
protected:
    // The sound has playOnAwake off, so when it is heard playing, the vehicle controller started
    // it. The SOS object begins hidden, and the closing frame lets the components start up before
    // a test changes anything.
    EngineFuelTest() : clip("engine", 2.0f), world(&registry) {
        registerPhysics(registry);
        registerAudio(registry);
        registerVehicle(registry);
        world.addSystem(&input);
        world.addSystem(&physics);
        sos = world.createObject("SOS");
        sos->setActive(false);
        truck = world.createObject("Truck");
        body = truck->add<Rigidbody>();
        body->mass = 8000;
        body->freezeRotation = true;
        truck->add<Collider>()->size = {2.5f, 3, 7};
        sound = truck->add<AudioSource>();
        sound->clip = &clip;
        sound->playOnAwake = false;
        vc = truck->add<VehicleController>();
        vc->sosekran = sos;
        vc->engineSound = sound;
        frames(1);
    }
    // Shuts the world down while every other member is still alive. The world is declared last and
    // so is destroyed first, ahead of the systems, the registry and the clip it refers to.
    ~EngineFuelTest() override { world.shutdown(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kDt);
    }
    // Rounds instead of truncating, since a float division that lands just under a whole number
    // would lose a frame.
    void seconds(float s) { frames(static_cast<int>(std::lround(s / kDt))); }
    // Calls an operation by its registered name, as a button binding or a scene would.
    void call(const std::string& op) {
        const ClassInfo* info = registry.of(*vc);
        // A failed ASSERT leaves this helper only; the calling test carries on with its next line.
        ASSERT_NE(info, nullptr);
        const OperationInfo* o = info->operation(op);
        ASSERT_NE(o, nullptr) << op;
        o->call(*vc, Value());
    }
    // Writes the fields directly, without going through StopEngine(), so a test can set up any
    // level with the engine off, an empty tank included.
    void stopped(float level) {
        vc->engineRunning = false;
        vc->fuelLevel = level;
    }

    AudioClip clip;
    Registry registry;
    Input input;
    PhysicsSystem physics;
    World world;
    Object* sos = nullptr;
    Object* truck = nullptr;
    Rigidbody* body = nullptr;
    AudioSource* sound = nullptr;
    VehicleController* vc = nullptr;
};

TEST_F(EngineFuelTest, RunningDryStopsTheEngineShowsSosAndTheTruckRollsOut) {
    body->setVelocity({0, 0, 10});
    // Enough to last the two frames below but not the second that follows, so the tank runs dry
    // while the truck is moving with the pedal down.
    vc->fuelLevel = 0.05f;
    input.pressKey(KeyCode::W);
    frames(2);  // the key reaches the inputs, then the next physics step
    ASSERT_TRUE(vc->engineRunning);
    EXPECT_FALSE(sos->activeSelf());
    EXPECT_EQ(vc->fuelInput, 1.0f);
    seconds(1);
    EXPECT_FALSE(vc->engineRunning);
    EXPECT_TRUE(sos->activeSelf());
    EXPECT_EQ(vc->fuelLevel, 0.0f);
    EXPECT_EQ(vc->fuelInput, 0.0f);
    EXPECT_EQ(vc->throttleInput, 1.0f);  // the pedal is still down, but nothing pulls
    const float s = vc->speed();
    seconds(1);
    // Over one second the truck should lose exactly the rolling deceleration. Any pull left from
    // the held throttle would show up as a smaller loss.
    EXPECT_NEAR(vc->speed(), s - vc->rollingDeceleration, 0.05f);
    EXPECT_TRUE(sos->activeSelf());
    EXPECT_EQ(vc->fuelInput, 0.0f);
}

// The screen depends on the level itself, not on the moment the engine dies, so it must appear
// even if no engine stop takes place.
TEST_F(EngineFuelTest, AnEmptyTankShowsSosEvenWithTheEngineAlreadyOff) {
    stopped(0);
    frames(1);
    EXPECT_TRUE(sos->activeSelf());
    EXPECT_FALSE(vc->engineRunning);
}

TEST_F(EngineFuelTest, FillsAddToTheTankAndTheSosScreenGoesWithinAFrame) {
    // hidesAtOnce tells whether the operation hides the SOS screen itself, before a frame runs;
    // for the others the next frame does it. starts marks the one that also begins the start
    // sequence.
    struct Case {
        const char* op;
        float added;
        bool hidesAtOnce;
        bool starts;
    };
    const Case cases[] = {
        {"fuel1", 10, false, false},       {"fuel2", 30, false, false},  {"fuel3", 50, false, false},
        {"fuel4", 80, false, false},       {"fuel5", 100, false, false}, {"yolbenzin", 50, false, false},
        {"doldursoslar", 50, true, false}, {"doldur", 50, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // Empties the tank again for each case and runs a frame, so the SOS screen is up before
        // the fill.
        stopped(0);
        frames(1);
        ASSERT_TRUE(sos->activeSelf());
        call(c.op);
        EXPECT_EQ(vc->fuelLevel, c.added);
        EXPECT_EQ(sos->activeSelf(), !c.hidesAtOnce);
        EXPECT_EQ(vc->starting(), c.starts);
        frames(1);
        EXPECT_FALSE(sos->activeSelf());
        EXPECT_EQ(vc->fuelLevel, c.added);  // engine off: nothing burnt yet
        // Cancels the start that doldur leaves under way; for the other operations the engine is
        // off already.
        vc->StopEngine();
    }
}

TEST_F(EngineFuelTest, FillsGoPastTheCapacityUntilTheEngineBurnsItBackWithin) {
    stopped(90);
    // 90 + 100 + 10 = 200, and a second with the engine off leaves that untouched.
    call("fuel5");
    call("fuel1");
    seconds(1);
    EXPECT_EQ(vc->fuelLevel, 200.0f);  // the game's fills never clamp
    // Switches the engine on at once, without the start sequence. A single frame of burning then
    // cuts the level back to the capacity, less the little used in that frame.
    call("motorcalistir");
    frames(1);
    EXPECT_LE(vc->fuelLevel, vc->fuelCapacity);
    EXPECT_GT(vc->fuelLevel, vc->fuelCapacity - 0.01f);
}

TEST_F(EngineFuelTest, ConsumptionGrowsWithEngineSpeed) {
    // Rates are units per second: idling for 5 s at 0.2 burns 1 unit, so 20 becomes 19.
    vc->consumption = 2;
    vc->idleConsumption = 0.2f;
    vc->fuelLevel = 20;
    seconds(5);
    const float idle = (20 - vc->fuelLevel) / 5;
    EXPECT_NEAR(idle, vc->idleConsumption, 1e-3f);

    // Flat out at top speed: idle plus the full rate.
    input.pressKey(KeyCode::W);
    // Put straight at top speed to skip the long run-up. The frame after it lets the held key
    // reach the inputs before the level is reset for measuring: 2.2 a second for 5 s takes 11 of
    // the 20 units.
    body->setVelocity({0, 0, vc->maxSpeed});
    frames(1);
    vc->fuelLevel = 20;
    seconds(5);
    EXPECT_NEAR((20 - vc->fuelLevel) / 5, vc->idleConsumption + vc->consumption, 2e-3f);

    // Half throttle cruise: about half the rate on top of idle.
    input.releaseKey(KeyCode::W);
    input.holdAxis("Vertical", 0.5f);
    // Filled high for the 15 s it takes to settle at half speed. At up to 2.2 a second that can
    // burn 33 units, so the earlier 20 could run out. The measured stretch then uses about 0.2 + 1
    // = 1.2 a second.
    vc->fuelLevel = 100;
    seconds(15);
    vc->fuelLevel = 20;
    seconds(5);
    EXPECT_NEAR((20 - vc->fuelLevel) / 5, vc->idleConsumption + vc->consumption * 0.5f, 2e-3f);

    // No engine, no consumption.
    vc->StopEngine();
    vc->fuelLevel = 10;
    seconds(2);
    EXPECT_EQ(vc->fuelLevel, 10.0f);
}

TEST_F(EngineFuelTest, DoldurTogglesTheEngineBothWays) {
    vc->fuelLevel = 20;
    input.pressKey(KeyCode::W);
    frames(2);
    ASSERT_EQ(vc->fuelInput, 1.0f);
    // doldur adds 50 whichever way it toggles. Here the engine runs, so it is stopped and 20
    // becomes 70; the next call finds it off, makes 120 and begins a start. The tolerance covers
    // the fuel burnt in the first two frames.
    call("doldur");
    EXPECT_FALSE(vc->engineRunning);
    EXPECT_EQ(vc->fuelInput, 0.0f);
    EXPECT_FALSE(vc->starting());
    EXPECT_NEAR(vc->fuelLevel, 70, 0.01f);
    seconds(3);
    EXPECT_FALSE(vc->engineRunning);  // stays off

    call("doldur");
    EXPECT_TRUE(vc->starting());
    EXPECT_FALSE(vc->engineRunning);
    EXPECT_NEAR(vc->fuelLevel, 120, 0.01f);
    // The extra tenth of a second lets the start sequence finish despite frame rounding.
    seconds(vc->startDuration + 0.1f);
    EXPECT_TRUE(vc->engineRunning);
    EXPECT_FALSE(vc->starting());
    EXPECT_LE(vc->fuelLevel, vc->fuelCapacity);  // burnt back within the tank
}

TEST_F(EngineFuelTest, SosHidesEveryFrameWhileTheTankHasFuelEvenWhilePaused) {
    sos->setActive(true);  // shown by something else
    frames(1);
    EXPECT_FALSE(sos->activeSelf());

    // Paused (no physics steps): a fill bought from the pause menu still hides it.
    stopped(0);
    frames(1);
    ASSERT_TRUE(sos->activeSelf());
    // At time scale 0 frames still run but physics steps do not, so the hiding has to happen in
    // the per-frame update. The frame that shows the screen ran before the pause.
    world.time().setTimeScale(0);
    call("fuel1");
    frames(1);
    EXPECT_FALSE(sos->activeSelf());
    world.time().setTimeScale(1);
}

TEST_F(EngineFuelTest, MotorOperationsSwitchControlAndEngineTogether) {
    call("motordurdur");
    EXPECT_FALSE(vc->playerControl);
    EXPECT_FALSE(vc->engineRunning);
    // The key stays down from here to the end, so the truck stands still just because control and
    // engine are off, and pulls away as soon as motorcalistir restores both.
    input.pressKey(KeyCode::W);
    seconds(2);
    EXPECT_EQ(vc->speed(), 0.0f);
    call("motorcalistir");
    EXPECT_TRUE(vc->playerControl);
    EXPECT_TRUE(vc->engineRunning);
    seconds(2);
    EXPECT_GT(vc->speed(), 2.0f);

    // A start under way does not switch the engine back on after motordurdur.
    vc->StopEngine();
    vc->StartEngine();
    call("motordurdur");
    seconds(vc->startDuration + 0.5f);
    EXPECT_FALSE(vc->engineRunning);
}

TEST_F(EngineFuelTest, TheStartSequenceTakesStartDuration) {
    struct Case {
        float duration;
        float fuel;
        bool runs;
    };
    // With an empty tank the sequence still lasts its full duration, but the engine is not running
    // at the end of it.
    const Case cases[] = {{1.5f, 50, true}, {3.0f, 50, true}, {1.0f, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s, fuel " << c.fuel);
        stopped(c.fuel);
        vc->startDuration = c.duration;
        vc->StartEngine();
        ASSERT_TRUE(vc->starting());
        // The limit of 10 s keeps a start that never finishes from hanging the test. The end is
        // seen at frame boundaries, hence the tolerance of one frame.
        const double t0 = world.time().time();
        while (vc->starting() && world.time().time() - t0 < 10) world.frame(kDt);
        EXPECT_NEAR(world.time().time() - t0, c.duration, kDt + 1e-4);
        EXPECT_EQ(vc->engineRunning, c.runs);
        if (c.runs) {
            // Halfway through a second start, the engine is still off; a stop cancels it.
            vc->StopEngine();
            vc->StartEngine();
            seconds(c.duration / 2);
            EXPECT_FALSE(vc->engineRunning);
            vc->StopEngine();
            // Only half the duration was left when the start was cancelled, so a full one is long
            // enough to reveal a start that went on regardless.
            seconds(c.duration);
            EXPECT_FALSE(vc->engineRunning);
        }
    }
    // Asking a running engine to start does nothing.
    vc->fuelLevel = 50;
    vc->engineRunning = true;
    vc->StartEngine();
    EXPECT_FALSE(vc->starting());
}

TEST_F(EngineFuelTest, EngineSoundLoopsWithPitchFromEngineSpeedAndTheIdlePitch) {
    frames(1);
    ASSERT_TRUE(sound->isPlaying());
    EXPECT_TRUE(sound->loop);
    EXPECT_FLOAT_EQ(sound->pitch, 0.278f);

    call("gazver");
    frames(1);
    EXPECT_FLOAT_EQ(sound->pitch, 0.678f);

    input.holdAxis("Vertical", 0.5f);
    seconds(20);
    const float half = vc->engineSpeed();
    EXPECT_NEAR(half, 0.5f, 1e-3f);
    // The pitch runs in a straight line from the idle pitch at engine speed 0 to maxPitch at 1, so
    // at 0.5 it lies midway between 0.678 and maxPitch.
    EXPECT_NEAR(sound->pitch, 0.678f + (vc->maxPitch - 0.678f) * half, 1e-4f);

    call("gazkes");
    input.holdAxis("Vertical", 1);
    seconds(25);
    // At engine speed 1 the idle pitch drops out of the sum, so this holds whatever gazver or
    // gazkes set. The check after it uses the exact engine speed with the idle pitch back at
    // 0.278.
    EXPECT_NEAR(sound->pitch, vc->maxPitch, 1e-3f);
    frames(1);
    EXPECT_NEAR(sound->pitch, 0.278f + (vc->maxPitch - 0.278f) * vc->engineSpeed(), 1e-4f);

    vc->StopEngine();
    frames(1);
    EXPECT_FALSE(sound->isPlaying());
    vc->StartEngine();
    seconds(vc->startDuration + 0.1f);
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(EngineFuelTest, EveryFieldAndOperationIsRegisteredUnderItsName) {
    const ClassInfo* v = registry.find("VehicleController");
    ASSERT_NE(v, nullptr);
    // EXPECT rather than ASSERT, so one run reports all the missing names.
    for (const char* f : {"maxSpeed",
                          "reverseSpeed",
                          "acceleration",
                          "brakeDeceleration",
                          "handbrakeDeceleration",
                          "rollingDeceleration",
                          "wheelBase",
                          "maxSteerAngle",
                          "highSpeedSteerAngle",
                          "steerRate",
                          "engineRunning",
                          "playerControl",
                          "startDuration",
                          "fuelLevel",
                          "fuelCapacity",
                          "consumption",
                          "idleConsumption",
                          "engineSound",
                          "minPitch",
                          "maxPitch",
                          "sosekran",
                          "throttleInput",
                          "steerInput",
                          "handbrakeInput",
                          "fuelInput"})
        EXPECT_NE(v->field(f), nullptr) << f;
    for (const char* o :
         {"StartEngine", "StopEngine", "fuel1", "fuel2", "fuel3", "fuel4", "fuel5", "yolbenzin",
          "doldursoslar", "doldur", "gazver", "gazkes", "motordurdur", "motorcalistir"})
        EXPECT_NE(v->operation(o), nullptr) << o;

    const ClassInfo* d = registry.find("DrivingControls");
    ASSERT_NE(d, nullptr);
    for (const char* f : {"vehicle", "left", "right", "gas", "brake", "handbrake"})
        EXPECT_NE(d->field(f), nullptr) << f;
    auto* controls = world.createObject("Controls")->add<DrivingControls>();
    struct Op {
        const char* name;
        bool DrivingControls::*flag;
        bool held;
    };
    // Each operation that sets a flag comes right before the one that clears it, so the clearing
    // is tested on a flag that is true. elfrenbas appears twice because elfrendur and frenbirak
    // both clear the handbrake.
    const Op ops[] = {
        {"solbas", &DrivingControls::left, true},         {"soldur", &DrivingControls::left, false},
        {"sagbas", &DrivingControls::right, true},        {"sagdur", &DrivingControls::right, false},
        {"gazbas", &DrivingControls::gas, true},          {"gazdur", &DrivingControls::gas, false},
        {"frenbas", &DrivingControls::brake, true},       {"frendur", &DrivingControls::brake, false},
        {"elfrenbas", &DrivingControls::handbrake, true}, {"elfrendur", &DrivingControls::handbrake, false},
        {"elfrenbas", &DrivingControls::handbrake, true}, {"frenbirak", &DrivingControls::handbrake, false},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        const OperationInfo* info = d->operation(op.name);
        ASSERT_NE(info, nullptr);
        info->call(*controls, Value());
        EXPECT_EQ(controls->*op.flag, op.held);
    }
}

}  // namespace
}  // namespace host
