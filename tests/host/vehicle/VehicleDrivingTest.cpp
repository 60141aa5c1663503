// The truck on the ground-plane physics: top speed, brake and reverse, handbrake, turning
// radius, walls, and where its inputs come from (keys, axes, on-screen controls).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/Input.h"
#include "host/Registry.h"
#include "host/World.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsRegistration.h"
#include "host/physics/PhysicsSystem.h"
#include "host/physics/Rigidbody.h"
#include "host/vehicle/DrivingControls.h"
#include "host/vehicle/VehicleController.h"
#include "host/vehicle/VehicleRegistration.h"

namespace host {
namespace {

constexpr float kDt = 0.02f;  // one physics step a frame

class DrivingTest : public ::testing::Test {
protected:
    DrivingTest() : world(&registry) {
        registerPhysics(registry);
        registerVehicle(registry);
        world.addSystem(&input);
        world.addSystem(&physics);
        truck = world.createObject("Truck");
        truck->setTag("Player");
        body = truck->add<Rigidbody>();
        body->mass = 8000;
        body->freezeRotation = true;
        truck->add<Collider>()->size = {2.5f, 3, 7};
        vc = truck->add<VehicleController>();
        frames(1);
    }
    ~DrivingTest() override { world.shutdown(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kDt);
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s / kDt))); }
    // Runs frames until `done` or `limit` seconds; returns the seconds taken.
    template <class F>
    float runUntil(F done, float limit) {
        int n = 0;
        const int most = static_cast<int>(limit / kDt);
        while (!done() && n < most) {
            world.frame(kDt);
            ++n;
        }
        return static_cast<float>(n) * kDt;
    }
    float yaw() const { return deltaAngle(0, truck->eulerAngles().y); }  // -180 .. 180, + right
    // Full throttle from standstill until the speed no longer grows.
    void reachTopSpeed() {
        input.pressKey(KeyCode::W);
        seconds(25);
    }
    Object* wall(float z, float thickness) {
        Object* w = world.createObject("Wall");
        w->setPosition({0, 0, z});
        w->add<Collider>()->size = {30, 4, thickness};
        return w;
    }

    Registry registry;
    Input input;
    PhysicsSystem physics;
    World world;
    Object* truck = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* vc = nullptr;
};

TEST_F(DrivingTest, FullThrottleReachesTopSpeedLikeATruckAndNoFurther) {
    input.pressKey(KeyCode::W);
    float most = 0;
    float timeTo20 = -1;
    for (int i = 0; i < 1500; ++i) {
        world.frame(kDt);
        most = std::max(most, vc->speed());
        if (timeTo20 < 0 && vc->speed() >= 20) timeTo20 = static_cast<float>(i + 1) * kDt;
    }
    EXPECT_NEAR(vc->speed(), vc->maxSpeed, 0.01f);
    EXPECT_LE(most, vc->maxSpeed + 1e-3f);
    // A loaded truck, not a sports car: several seconds to 72 km/h.
    EXPECT_GT(timeTo20, 4.0f);
    EXPECT_LT(timeTo20, 15.0f);
    // Straight ahead along its forward axis, no drift sideways.
    EXPECT_NEAR(truck->position().x, 0, 1e-3f);
    EXPECT_GT(truck->position().z, 200);
    EXPECT_NEAR(vc->engineSpeed(), 1, 1e-3f);
}

TEST_F(DrivingTest, HalfThrottleCruisesAtHalfTopSpeed) {
    input.holdAxis("Vertical", 0.5f);
    seconds(20);
    EXPECT_NEAR(vc->speed(), vc->maxSpeed * 0.5f, 0.01f);
}

TEST_F(DrivingTest, BrakeStopsFromTopSpeedThenTheSamePedalReverses) {
    reachTopSpeed();
    input.releaseKey(KeyCode::W);
    input.pressKey(KeyCode::S);
    const float z0 = truck->position().z;
    const float stopTime = runUntil([&] { return vc->speed() <= 0.0f; }, 10);
    const float distance = truck->position().z - z0;
    // 22 m/s at 10 m/s² is about 24 m; the frame of reaction adds under half a metre.
    EXPECT_GT(distance, 20);
    EXPECT_LT(distance, 30);
    EXPECT_LT(stopTime, 3.0f);

    float slowest = 0;
    for (int i = 0; i < 500; ++i) {
        world.frame(kDt);
        slowest = std::min(slowest, vc->speed());
    }
    EXPECT_NEAR(vc->speed(), -vc->reverseSpeed, 0.01f);
    EXPECT_GE(slowest, -vc->reverseSpeed - 1e-3f);
    EXPECT_LT(truck->position().z, z0 + distance - 10);  // came back
    EXPECT_NEAR(vc->engineSpeed(), 1, 1e-3f);            // top of the reverse gear

    // Forward pedal while rolling backward brakes first.
    input.releaseKey(KeyCode::S);
    input.pressKey(KeyCode::W);
    const float back = runUntil([&] { return vc->speed() >= 0.0f; }, 5);
    EXPECT_LT(back, 1.0f);  // 6 m/s at 10 m/s²
}

TEST_F(DrivingTest, WithNoInputItRollsToAStopSlowerThanBraking) {
    input.holdAxis("Vertical", 0.5f);
    seconds(20);
    input.releaseAxis("Vertical");
    const float z0 = truck->position().z;
    const float t = runUntil([&] { return vc->speed() <= 0.0f; }, 20);
    // 11 m/s at 1.5 m/s²: about 7 s and 40 m.
    EXPECT_NEAR(t, 11.0f / 1.5f, 0.2f);
    EXPECT_NEAR(truck->position().z - z0, 11.0f * 11.0f / 3.0f, 2.0f);
    seconds(2);
    EXPECT_EQ(vc->speed(), 0.0f);  // and it does not creep backward
}

TEST_F(DrivingTest, HandbrakeStopsHardAndHoldsAgainstTheThrottle) {
    input.holdAxis("Vertical", 0.5f);
    seconds(20);
    input.releaseAxis("Vertical");
    input.pressKey(KeyCode::Space);
    const float z0 = truck->position().z;
    runUntil([&] { return vc->speed() <= 0.0f; }, 5);
    // 11 m/s at 14 + 1.5 m/s²: under 4 m (plus the frame of reaction).
    EXPECT_LT(truck->position().z - z0, 4.5f);

    // Held with the throttle down (as the stop zone does): it stays put.
    input.pressKey(KeyCode::W);
    const Vec3 at = truck->position();
    seconds(3);
    EXPECT_LT(distance(truck->position(), at), 0.01f);
    EXPECT_EQ(vc->handbrakeInput, 1.0f);
}

TEST_F(DrivingTest, HandbrakeLetsTheTruckSlideSideways) {
    // Same turn at the same speed, with and without the handbrake: only the handbrake leaves
    // sideways speed (the tyres lose grip).
    auto sideSpeedInTurn = [&](bool handbrake) {
        world.clearScene();
        truck = world.createObject("Truck");
        body = truck->add<Rigidbody>();
        body->freezeRotation = true;
        truck->add<Collider>()->size = {2.5f, 3, 7};
        vc = truck->add<VehicleController>();
        frames(1);
        body->setVelocity({0, 0, 15});
        vc->playerControl = false;
        vc->steerInput = 1;
        vc->handbrakeInput = handbrake ? 1.0f : 0.0f;
        // Sideways against the heading the controller steered by in that step.
        float most = 0;
        for (int i = 0; i < 25; ++i) {
            const Vec3 right = truck->right();
            world.frame(kDt);
            most = std::max(most, std::fabs(dot(body->velocity(), right)));
        }
        return most;
    };
    EXPECT_LT(sideSpeedInTurn(false), 1e-3f);
    EXPECT_GT(sideSpeedInTurn(true), 0.2f);
}

TEST_F(DrivingTest, TurningRadiusFollowsTheWheelBaseAndShrinkingLock) {
    struct Case {
        float throttle;  // share of top speed held
    };
    const Case cases[] = {{0.15f}, {0.4f}, {0.8f}};
    float lastRadius = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.throttle);
        world.clearScene();
        truck = world.createObject("Truck");
        body = truck->add<Rigidbody>();
        body->freezeRotation = true;
        truck->add<Collider>()->size = {2.5f, 3, 7};
        vc = truck->add<VehicleController>();
        input.holdAxis("Vertical", c.throttle);
        input.releaseAxis("Horizontal");
        seconds(25);
        input.holdAxis("Horizontal", 1);
        seconds(3);  // wheels at full lock, speed steady

        const float s = vc->speed();
        ASSERT_NEAR(s, vc->maxSpeed * c.throttle, 0.01f);
        const float lock =
            vc->maxSteerAngle + (vc->highSpeedSteerAngle - vc->maxSteerAngle) * (s / vc->maxSpeed);
        EXPECT_NEAR(vc->steerAngle(), lock, 1e-3f);
        const float expected = vc->wheelBase / std::tan(lock * kDegToRad);

        // Right steering: the centre of the circle is on the truck's right.
        const Vec3 centre = truck->position() + truck->right() * expected;
        float turned = 0;
        float worst = 0;
        for (int i = 0; i < 200; ++i) {
            const float before = yaw();
            world.frame(kDt);
            turned += deltaAngle(before, yaw());
            Vec3 d = truck->position() - centre;
            d.y = 0;
            worst = std::max(worst, std::fabs(length(d) - expected));
        }
        EXPECT_LT(worst, expected * 0.03f);
        EXPECT_GT(turned, 90.0f);         // clockwise seen from above
        EXPECT_GT(expected, 6.0f);        // a truck, even at walking pace
        EXPECT_GT(expected, lastRadius);  // wider at speed
        lastRadius = expected;
    }
    input.releaseAxis("Vertical");
    input.releaseAxis("Horizontal");
}

TEST_F(DrivingTest, ReversingTurnsTheOtherWayAndStandingStillDoesNotTurn) {
    input.pressKey(KeyCode::D);
    seconds(2);
    EXPECT_NEAR(yaw(), 0, 1e-3f);
    EXPECT_EQ(vc->steerInput, 1.0f);

    input.pressKey(KeyCode::W);
    seconds(3);
    EXPECT_GT(yaw(), 5.0f);  // forward, steering right: heading swings right

    input.releaseKey(KeyCode::W);
    input.pressKey(KeyCode::S);
    runUntil([&] { return vc->speed() < -1.0f; }, 10);
    const float y0 = yaw();
    seconds(1);
    EXPECT_LT(deltaAngle(y0, yaw()), -5.0f);  // backward, steering right: it swings left
}

TEST_F(DrivingTest, DrivingIntoAWallStopsItAtTheWallEvenAtTopSpeed) {
    struct Case {
        const char* name;
        float thickness;
    };
    const Case cases[] = {{"thick wall", 2.0f}, {"thin fence", 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.clearScene();
        truck = world.createObject("Truck");
        body = truck->add<Rigidbody>();
        body->mass = 8000;
        body->freezeRotation = true;
        truck->add<Collider>()->size = {2.5f, 3, 7};
        vc = truck->add<VehicleController>();
        Object* w = wall(30, c.thickness);
        frames(1);
        body->setVelocity({0, 0, vc->maxSpeed});  // arriving flat out
        input.pressKey(KeyCode::W);
        seconds(3);
        const float front = truck->position().z + 3.5f;
        EXPECT_LT(front, 30 - c.thickness / 2 + 0.05f);
        EXPECT_GT(front, 30 - c.thickness / 2 - 0.5f);
        EXPECT_LT(vc->speed(), 0.5f);
        EXPECT_LT(vc->engineSpeed(), 0.05f);
        // The controller took the stop from the physics: with the wall gone it pulls away
        // from standstill instead of carrying on at the speed it hit with.
        world.destroy(w);
        frames(1);
        seconds(0.5f);
        EXPECT_LT(vc->speed(), 3.0f);
    }
    input.releaseKey(KeyCode::W);
}

TEST_F(DrivingTest, KeysAndAxesSetTheInputs) {
    struct Case {
        std::vector<KeyCode> keys;
        const char* axis;
        float axisValue;
        float throttle, steer, handbrake;
    };
    const Case cases[] = {
        {{KeyCode::UpArrow}, nullptr, 0, 1, 0, 0},
        {{KeyCode::W}, nullptr, 0, 1, 0, 0},
        {{KeyCode::DownArrow}, nullptr, 0, -1, 0, 0},
        {{KeyCode::S}, nullptr, 0, -1, 0, 0},
        {{KeyCode::LeftArrow}, nullptr, 0, 0, -1, 0},
        {{KeyCode::A}, nullptr, 0, 0, -1, 0},
        {{KeyCode::RightArrow}, nullptr, 0, 0, 1, 0},
        {{KeyCode::D}, nullptr, 0, 0, 1, 0},
        {{KeyCode::Space}, nullptr, 0, 0, 0, 1},
        {{KeyCode::W, KeyCode::S}, nullptr, 0, 0, 0, 0},
        {{KeyCode::W, KeyCode::D, KeyCode::Space}, nullptr, 0, 1, 1, 1},
        {{}, "Vertical", -0.25f, -0.25f, 0, 0},
        {{}, "Horizontal", 0.6f, 0, 0.6f, 0},
        {{KeyCode::W}, "Vertical", 0.3f, 1, 0, 0},  // the stronger of key and axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, axis " << (c.axis ? c.axis : "-"));
        input.releaseAllKeys();
        input.releaseAxis("Vertical");
        input.releaseAxis("Horizontal");
        frames(1);
        for (KeyCode k : c.keys) input.pressKey(k);
        if (c.axis) input.holdAxis(c.axis, c.axisValue);
        frames(1);
        EXPECT_FLOAT_EQ(vc->throttleInput, c.throttle);
        EXPECT_FLOAT_EQ(vc->steerInput, c.steer);
        EXPECT_FLOAT_EQ(vc->handbrakeInput, c.handbrake);
    }
}

TEST_F(DrivingTest, OnScreenControlsDriveTogetherWithTheKeys) {
    Object* panel = world.createObject("Controls");
    auto* controls = panel->add<DrivingControls>();
    frames(1);
    EXPECT_EQ(controls->vehicle, vc);  // found at start

    controls->gazbas();
    controls->solbas();
    frames(1);
    EXPECT_EQ(vc->throttleInput, 1.0f);
    EXPECT_EQ(vc->steerInput, -1.0f);
    seconds(3);
    EXPECT_GT(vc->speed(), 5.0f);
    EXPECT_LT(yaw(), -5.0f);  // left

    controls->soldur();
    controls->sagbas();
    input.pressKey(KeyCode::S);  // brake key against the gas button
    frames(1);
    EXPECT_EQ(vc->throttleInput, 0.0f);
    EXPECT_EQ(vc->steerInput, 1.0f);

    input.releaseKey(KeyCode::S);
    controls->gazdur();
    controls->sagdur();
    controls->frenbas();
    frames(1);
    EXPECT_EQ(vc->throttleInput, -1.0f);
    EXPECT_EQ(vc->steerInput, 0.0f);
    controls->frendur();

    controls->elfrenbas();
    frames(1);
    EXPECT_EQ(vc->handbrakeInput, 1.0f);
    controls->elfrendur();
    frames(1);
    EXPECT_EQ(vc->handbrakeInput, 0.0f);
    controls->elfrenbas();
    frames(1);
    controls->frenbirak();
    EXPECT_FALSE(controls->handbrake);
    frames(1);
    EXPECT_EQ(vc->handbrakeInput, 0.0f);

    // Hidden controls (the garage hides the panel) no longer count, held or not.
    controls->gazbas();
    panel->setActive(false);
    frames(1);
    EXPECT_EQ(vc->throttleInput, 0.0f);
    panel->setActive(true);
    frames(1);
    EXPECT_EQ(vc->throttleInput, 0.0f);
    // Destroyed controls leave nothing behind for the vehicle to read.
    controls->gazbas();
    world.destroy(panel);
    frames(2);
    EXPECT_EQ(vc->throttleInput, 0.0f);
}

TEST_F(DrivingTest, ControlsMadeForAnotherVehicleDoNotSteerThisOne) {
    Object* other = world.createObject("Other");
    auto* otherVc = other->add<VehicleController>();
    auto* controls = world.createObject("Controls")->add<DrivingControls>();
    controls->vehicle = otherVc;
    controls->gazbas();
    frames(1);
    EXPECT_EQ(vc->throttleInput, 0.0f);
    EXPECT_EQ(otherVc->throttleInput, 1.0f);
}

TEST_F(DrivingTest, WithoutPlayerControlKeysAndControlsAreIgnored) {
    auto* controls = world.createObject("Controls")->add<DrivingControls>();
    vc->playerControl = false;
    vc->throttleInput = 0.5f;  // as a scene component would drive it
    vc->steerInput = 0;
    input.pressKey(KeyCode::S);
    input.pressKey(KeyCode::A);
    input.pressKey(KeyCode::Space);
    controls->frenbas();
    controls->elfrenbas();
    seconds(20);
    EXPECT_EQ(vc->throttleInput, 0.5f);
    EXPECT_EQ(vc->steerInput, 0.0f);
    EXPECT_EQ(vc->handbrakeInput, 0.0f);
    EXPECT_NEAR(vc->speed(), vc->maxSpeed * 0.5f, 0.01f);
    EXPECT_NEAR(yaw(), 0, 1e-3f);

    vc->playerControl = true;
    frames(1);
    EXPECT_EQ(vc->throttleInput, -1.0f);
    EXPECT_EQ(vc->handbrakeInput, 1.0f);
}

TEST_F(DrivingTest, AKinematicBodyIsLeftToWhoeverMovesIt) {
    input.pressKey(KeyCode::W);
    seconds(2);
    body->setKinematic(true);
    const Vec3 at = truck->position();
    seconds(2);
    EXPECT_EQ(truck->position().z, at.z);
}

}  // namespace
}  // namespace host
