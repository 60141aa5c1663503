/*
 * Checks that a trailer placed in the scene hitches to the player's vehicle and then swings behind
 * it as a real one would. The fixture builds the vehicle with a hitch and a trailer that stays
 * inactive, so a test places the vehicle first and activates the trailer afterwards. Driving moves
 * the vehicle by its transform and runs a frame per step, and the results are read as positions or
 * as the angle between the two headings.
 */
#include "equipment/Trailer.h"

#include <cmath>

#include "EquipmentFixture.h"
#include "host/Object.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace equipmenttest {
namespace {

using host::Vec3;

// Zero faces +z and yaw grows to the right: forward (1, 0, 0) gives atan2(1, 0), which is 90
// degrees.
float yawOf(host::Object* o) {
    const Vec3 f = o->forward();
    return std::atan2(f.x, f.z) * host::kRadToDeg;
}

class TrailerTest : public EquipmentFixture {
protected:
    TrailerTest() {
        vehicle->setTag("Player");
        vehicle->add<host::Rigidbody>()->setKinematic(true);
        host::Object* hitch = world.createObject("Hitch", vehicle);
        hitch->setLocalPosition({0, 1, -3.5f});
        trailerObj = world.createObject("Trailer");
        trailerObj->setActive(false);
        auto* rb = trailerObj->add<host::Rigidbody>();
        rb->mass = 5000;
        rb->freezeRotation = true;
        auto* c = trailerObj->add<host::Collider>();
        c->size = {2.4f, 2, 5};
        c->center = {0, 1, -4};
        trailer = trailerObj->add<game::Trailer>();
        trailer->length = 6;
    }
    // The vehicle drives along its heading, turning at `turn` degrees a second.
    void drive(float seconds, float speed, float turn) {
        for (float t = 0; t < seconds; t += 0.02f) {
            // Turning before moving makes each step follow the new heading. At 5 m/s and 30
            // degrees a second, a step is 0.1 m and 0.6 degrees.
            vehicle->setRotation(host::angleAxis(yawOf(vehicle) + turn * 0.02f, Vec3::up()));
            vehicle->setPosition(vehicle->position() + vehicle->forward() * (speed * 0.02f));
            frames(1, 0.02f);
        }
    }
    // Negative while the trailer lags behind a right turn.
    float hitchAngle() { return host::deltaAngle(yawOf(vehicle), yawOf(trailerObj)); }

    host::Object* trailerObj = nullptr;
    game::Trailer* trailer = nullptr;
};

TEST_F(TrailerTest, ShownItHitchesInLineBehindTheVehicle) {
    vehicle->setPosition({5, 0, 5});
    vehicle->setRotation(host::angleAxis(90, Vec3::up()));
    frames(1);
    trailerObj->setActive(true);
    // The vehicle faces +x, so the hitch lies at x = 5 - 3.5 = 1.5. The trailer stays at height 0
    // although the hitch is at 1.
    EXPECT_TRUE(host::approxEqual(trailerObj->position(), {1.5f, 0, 5}, 1e-3f));
    EXPECT_NEAR(hitchAngle(), 0, 0.01f);
}

TEST_F(TrailerTest, InALevelItFindsTheHitchOfTheVehicleOnShowNotOfAHiddenLevel) {
    host::Object* levels = world.createObject("Levels");
    host::Object* hidden = world.createObject("Level0", levels);
    host::Object* other = world.createObject("Tir", hidden);
    other->setTag("Player");
    // Far from the expected spot, so hitching to the wrong vehicle shows in the position.
    world.createObject("Hitch", other)->setLocalPosition({50, 1, 50});
    hidden->setActive(false);
    host::Object* shown = world.createObject("Level1", levels);
    vehicle->setParent(shown);
    trailerObj->setParent(shown);
    vehicle->setPosition({5, 0, 5});
    frames(1);
    trailerObj->setActive(true);
    EXPECT_TRUE(host::approxEqual(trailerObj->position(), {5, 0, 1.5f}, 1e-3f)) << "hitched to the hidden level";
}

TEST_F(TrailerTest, FollowsTheHitchStraightAndSwingsInsideOnATurn) {
    trailerObj->setActive(true);
    drive(3, 5, 0);
    const Vec3 pin = vehicle->transformPoint({0, 1, -3.5f});
    EXPECT_LT(host::length(Vec3(trailerObj->position().x - pin.x, 0, trailerObj->position().z - pin.z)), 0.3f);
    EXPECT_NEAR(hitchAngle(), 0, 0.5f);

    // Turning right: the trailer lags behind the turn, then settles at a steady angle.
    drive(1, 5, 30);
    const float early = hitchAngle();
    EXPECT_LT(early, -3) << "the trailer points less far round than the truck";
    drive(6, 5, 30);
    const float steady = hitchAngle();
    drive(2, 5, 30);
    EXPECT_NEAR(hitchAngle(), steady, 1.5f) << "a steady circle gives a steady hitch angle";
    // Straight again: it pulls back into line.
    drive(6, 5, 0);
    EXPECT_NEAR(hitchAngle(), 0, 2);
}

TEST_F(TrailerTest, ReversingFoldsAnOffsetTrailerFurther) {
    trailerObj->setActive(true);
    drive(1, 5, 0);
    drive(1, 5, 25);
    const float bent = std::fabs(hitchAngle());
    ASSERT_GT(bent, 3);
    // With no turn the vehicle keeps its heading over these 4.5 m, so any growth of the angle
    // comes from the trailer.
    drive(1.5f, -3, 0);
    EXPECT_GT(std::fabs(hitchAngle()), bent + 5) << "backing up straight folds the trailer";
}

}  // namespace
}  // namespace equipmenttest
