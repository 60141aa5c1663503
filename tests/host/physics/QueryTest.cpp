/*
 * Checks what a physics world answers when asked which colliders overlap a shape or which one a
 * ray meets first. Most tests share a small fixed scene whose ids are kept in the fixture, and
 * they compare returned ids against tables of expected ones. Filters decide whether solids,
 * triggers or one body's own colliders count. Queries are made both before any step and straight
 * after changes, so the answers may not depend on a step having run. A separate test follows a
 * body with many colliders through moving, removal and destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Helpers.h"
#include "host/physics/World.h"

namespace physics_test {
namespace {

// A small lot: a parked car, a cone, an overhead sign, a fuel-station zone and the player.
class LotFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Box sizes are half extents, so the car covers x -1 to 1 and z -2.2 to 2.2. The order of
        // these calls matters: the expected lists below name the colliders in the order they are
        // added here.
        car = addBody(w, body(BodyType::Dynamic, 0, 0), box(1, 2.2f), &carShape);
        addBody(w, body(BodyType::Dynamic, 3, 0), circle(0.2f), &cone);
        addBody(w, body(BodyType::Static, 0, 6), heights(box(3, 0.2f), 4, 5), &sign);
        addBody(w, body(BodyType::Static, 6, 0), asTrigger(box(2, 2)), &zone);
        player = addBody(w, body(BodyType::Dynamic, -6, 0), box(1, 2.5f), &playerShape);
    }
    World w;
    BodyId car = 0, player = 0;
    ColliderId carShape = 0, cone = 0, sign = 0, zone = 0, playerShape = 0;
};

TEST_F(LotFixture, OverlapQueriesFollowFilters) {
    struct Row {
        std::string name;
        ShapeDesc shape;
        Pose pose;
        QueryFilter filter;
        std::vector<ColliderId> expected;
    };
    // A default filter takes solids and leaves triggers out, so the rows with an empty filter
    // never expect the zone.
    QueryFilter all;
    all.triggers = true;
    QueryFilter triggersOnly;
    triggersOnly.solids = false;
    triggersOnly.triggers = true;
    QueryFilter notPlayer;
    notPlayer.ignoreBody = player;
    // The car's side is at x = -1. A parking spot of half width 1 at x = -2 ends exactly there and
    // counts as free, while at -1.9 it overlaps by 0.1. The turned spot covers x -0.5 to 3.5
    // instead of 1 to 2, which is why it reaches the cone at 2.8.
    const Row rows[] = {
        {"WideBoxSolidsOnly", box(10, 10), {}, {}, {carShape, cone, playerShape}},
        {"WideBoxWithTriggers", box(10, 10), {}, all, {carShape, cone, zone, playerShape}},
        {"TriggersOnly", box(10, 10), {}, triggersOnly, {zone}},
        {"IgnoringTheAsker", box(10, 10), {}, notPlayer, {carShape, cone}},
        {"TallBoxReachesTheSign", heights(box(10, 10), 0, 4.5f), {}, {}, {carShape, cone, sign, playerShape}},
        {"ParkingSpotBesideTheCar", box(1, 2.2f), {-2.5f, 0, 0, 0}, {}, {}},
        {"ParkingSpotTouchingTheCar", box(1, 2.2f), {-2, 0, 0, 0}, {}, {}},
        {"ParkingSpotOverlappingTheCar", box(1, 2.2f), {-1.9f, 0, 0, 0}, {}, {carShape}},
        {"TurnedSpotHitsTheCone", box(0.5f, 2, 90), {1.5f, 0, 0, 0}, {}, {carShape, cone}},
    };
    for (const Row& r : rows) {
        // The lists are compared as they come, so the order of the result is checked as well as
        // its content.
        EXPECT_EQ(w.overlapShape(r.shape, r.pose, r.filter), r.expected) << r.name;
    }
}

TEST_F(LotFixture, QueriesSeeChangesMadeBetweenSteps) {
    // Each pass puts the car back and removes the extra collider, so the second starts from the
    // same scene and differs only in the step before it.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before the first step" : "after a step");
        if (pass == 1) w.step(0.02f);
        ShapeDesc probe = circle(0.5f);
        Pose farAway{100, 0, 100, 0};
        w.setPose(car, 100, 0, 100, 0);
        EXPECT_EQ(w.overlapShape(probe, farAway), (std::vector<ColliderId>{carShape}));
        EXPECT_TRUE(w.overlapShape(probe, Pose{}).empty());
        w.setPose(car, 0, 0, 0, 0);
        EXPECT_EQ(w.overlapShape(probe, Pose{}), (std::vector<ColliderId>{carShape}));
        w.setColliderEnabled(carShape, false);
        EXPECT_TRUE(w.overlapShape(probe, Pose{}).empty());
        w.setColliderEnabled(carShape, true);
        EXPECT_EQ(w.overlapShape(probe, Pose{}), (std::vector<ColliderId>{carShape}));
        ColliderId extra = w.addCollider(car, circle(0.3f));
        EXPECT_EQ(w.overlapShape(probe, Pose{}), (std::vector<ColliderId>{carShape, extra}));
        w.removeCollider(extra);
        EXPECT_EQ(w.overlapShape(probe, Pose{}), (std::vector<ColliderId>{carShape}));
    }
}

TEST(BodyParts, EveryPartOfABigBodyFollowsIt) {
    // A road train of six boxes in a row with a pickup zone at the back: more parts than most
    // bodies have, so the body's part list has to grow.
    World w;
    BodyId truck = w.createBody(body(BodyType::Dynamic, 0, 0));
    std::vector<ColliderId> parts;
    for (int i = 0; i < 7; ++i) {
        ShapeDesc part = i == 6 ? asTrigger(circle(1)) : box(1, 1);
        // The parts stand 3 m apart along z and only the last is a trigger, so it follows the body
        // but is missing from queries with a default filter.
        part.offsetZ = float(i) * 3;
        parts.push_back(w.addCollider(truck, part));
    }
    w.setPose(truck, 100, 0, 0, 0);
    w.setVelocity(truck, 0, 5);
    w.step(0.1f);
    for (size_t i = 0; i < parts.size(); ++i) {
        WorldShape s = w.colliderShape(parts[i]);
        EXPECT_NEAR(s.c.x, 100, 1e-4f) << "part " << i;
        // One step of 0.1 s at 5 m/s moves the body 0.5 m, and every part must show that on top of
        // its own offset.
        EXPECT_NEAR(s.c.z, float(i) * 3 + 0.5f, 1e-4f) << "part " << i;
    }
    // Taking a part out of the middle must leave the others attached and findable; the probe
    // covers z -20 to 40, the whole train.
    w.removeCollider(parts[2]);
    EXPECT_EQ(w.overlapShape(box(2, 30), Pose{100, 0, 10, 0}),
              (std::vector<ColliderId>{parts[0], parts[1], parts[3], parts[4], parts[5]}));
    w.destroyBody(truck);
    for (ColliderId c : parts) EXPECT_FALSE(w.hasCollider(c)) << "part " << c;
    QueryFilter all;
    all.triggers = true;
    EXPECT_TRUE(w.overlapShape(box(2, 30), Pose{100, 0, 10, 0}, all).empty());
}

TEST_F(LotFixture, RaycastFindsTheNearestAtTheRayHeight) {
    struct Row {
        std::string name;
        float x, y, z, dx, dz, reach;
        QueryFilter filter;
        ColliderId expected;
        float distance;
    };
    QueryFilter notPlayer;
    notPlayer.ignoreBody = player;
    QueryFilter withTriggers;
    withTriggers.triggers = true;
    // Distances run to the surface: the cone is 5 - 0.2 = 4.8 away, the sign 10 - 6.2 = 3.8, the
    // car 5 from the player's centre. A ray starting inside a collider hits it at 0. The ray under
    // the sign ends at z = 3, short of the car's end at 2.2, so a miss there depends on height
    // alone. The last row's direction has length 7, yet its distance must still be in metres.
    const Row rows[] = {
        {"FromThePlayerHitsItself", -6, 0.5f, 0, 1, 0, 50, {}, playerShape, 0},
        {"PastTheAskerHitsTheCar", -6, 0.5f, 0, 1, 0, 50, notPlayer, carShape, 5},
        {"BackwardsFromTheCone", 3, 0.5f, 0, -1, 0, 50, {}, cone, 0},
        {"ConeFromTheSide", 3, 0.5f, -5, 0, 1, 50, {}, cone, 4.8f},
        {"TooShort", 3, 0.5f, -5, 0, 1, 4, {}, kNoCollider, 0},
        {"UnderTheSign", 0, 1, 10, 0, -1, 7, {}, kNoCollider, 0},
        {"AtSignHeight", 0, 4.5f, 10, 0, -1, 5, {}, sign, 3.8f},
        {"TriggersSkippedByDefault", 10, 0.5f, 0, -1, 0, 3, {}, kNoCollider, 0},
        {"TriggersWhenAsked", 10, 0.5f, 0, -1, 0, 3, withTriggers, zone, 2},
        {"UnnormalisedDirection", 3, 0.5f, -5, 0, 7, 50, {}, cone, 4.8f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto hit = w.raycast(r.x, r.y, r.z, r.dx, r.dz, r.reach, r.filter);
        if (r.expected == kNoCollider) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, r.expected);
        // The hit's body must be the owner of the hit collider, looked up here through the world
        // instead of being repeated in the table.
        EXPECT_EQ(hit->body, w.colliderBody(r.expected));
        EXPECT_NEAR(hit->distance, r.distance, 1e-4f);
    }
}

}  // namespace
}  // namespace physics_test
