#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Helpers.h"
#include "host/physics/World.h"

namespace physics_test {
namespace {

// Small fixed generator so the script is the same on every platform.
struct Lcg {
    uint32_t state;
    float next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(state >> 8) / float(1u << 24);
    }
    uint32_t pick(uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    }
};

uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct Record {
    std::vector<uint32_t> log;
    int triggerEvents = 0, collisionEvents = 0;
};

// A busy street block: buildings, parked cars, cones, walkers, zones, and a few cars driven
// into it all, with colliders switched off, bodies removed and teleported along the way.
Record runScript(const WorldSettings& settings) {
    World w(settings);
    Lcg rng{12345};
    std::vector<BodyId> cars, walkers;
    std::vector<ColliderId> toggles;
    for (int i = 0; i < 30; ++i) {
        // One value per statement: argument evaluation order is not fixed across compilers.
        float hx = rng.next(0.05f, 4), hz = rng.next(0.05f, 4), yaw = rng.next(0, 90);
        ShapeDesc wall = box(hx, hz, yaw);
        wall.offsetX = rng.next(-40, 40);
        wall.offsetZ = rng.next(-40, 40);
        w.addCollider(w.staticBody(), wall);
    }
    for (int i = 0; i < 60; ++i) {
        float x = rng.next(-40, 40), z = rng.next(-40, 40), yaw = rng.next(-180, 180);
        BodyDesc d = body(BodyType::Dynamic, x, z, yaw, 1200);
        d.linearDamping = 0.5f;
        d.angularDamping = 1;
        d.user = 1000 + uint64_t(i);
        BodyId car = w.createBody(d);
        w.addCollider(car, box(0.9f, 2.2f));
        if (i % 4 == 0) toggles.push_back(w.addCollider(car, asTrigger(circle(3))));
        cars.push_back(car);
    }
    // Tractors with trailers: more parts than a body keeps inline, one of them a sensor.
    std::vector<BodyId> trucks;
    std::vector<ColliderId> trailers;
    for (int i = 0; i < 6; ++i) {
        float x = rng.next(-40, 40), z = rng.next(-40, 40), yaw = rng.next(-180, 180);
        BodyId truck = w.createBody(body(BodyType::Dynamic, x, z, yaw, 8000));
        for (float at : {2.0f, -3.0f, -7.0f}) {
            ShapeDesc part = box(1.2f, 2);
            part.offsetZ = at;
            ColliderId c = w.addCollider(truck, part);
            if (at == -7.0f) trailers.push_back(c);
        }
        ShapeDesc sensor = asTrigger(circle(1.5f));
        sensor.offsetZ = 5;
        w.addCollider(truck, sensor);
        trucks.push_back(truck);
    }
    std::vector<BodyId> cones;
    for (int i = 0; i < 80; ++i) {
        float x = rng.next(-40, 40), z = rng.next(-40, 40);
        cones.push_back(addBody(w, body(BodyType::Dynamic, x, z, 0, 4), circle(0.2f)));
    }
    for (int i = 0; i < 30; ++i) {
        float x = rng.next(-40, 40), z = rng.next(-40, 40), yaw = rng.next(0, 360);
        BodyId p = addBody(w, body(BodyType::Kinematic, x, z, yaw), heights(capsule(0.25f, 0.1f), 0, 1.8f));
        float vx = rng.next(-1.5f, 1.5f), vz = rng.next(-1.5f, 1.5f);
        w.setVelocity(p, vx, vz);
        walkers.push_back(p);
    }
    for (int i = 0; i < 15; ++i) {
        ColliderId zone;
        float x = rng.next(-40, 40), z = rng.next(-40, 40), yaw = rng.next(0, 90);
        float hx = rng.next(1, 6), hz = rng.next(1, 6);
        addBody(w, body(BodyType::Static, x, z, yaw), asTrigger(box(hx, hz)), &zone);
        toggles.push_back(zone);
    }

    Record r;
    auto put = [&](uint32_t v) { r.log.push_back(v); };
    for (int step = 0; step < 300; ++step) {
        for (size_t i = 0; i < 8 && i < cars.size(); ++i) {
            float fx = rng.next(-30000, 30000), fz = rng.next(-30000, 30000);
            if (w.hasBody(cars[i])) w.addForce(cars[i], fx, fz);
        }
        if (step % 25 == 0) {
            BodyId car = cars[rng.pick(uint32_t(cars.size()))];
            w.addImpulse(car, rng.next(-40000, 40000), 30000);
        }
        if (step % 40 == 7) {
            ColliderId c = toggles[rng.pick(uint32_t(toggles.size()))];
            w.setColliderEnabled(c, !w.colliderEnabled(c));
        }
        for (BodyId t : trucks) {
            float fx = rng.next(-90000, 90000), fz = rng.next(-90000, 90000);
            if (w.hasBody(t)) w.addForce(t, fx, fz);
        }
        if (step == 60) w.removeCollider(trailers[1]);
        if (step == 90) w.destroyBody(cars[20]);
        if (step == 100) w.destroyBody(trucks[2]);
        if (step == 120) w.setPose(walkers[3], 0, 0, 0, 45);
        if (step == 130) w.setPose(trucks[4], 10, 0, -10, 30);
        if (step == 150) w.setBodyType(cars[5], BodyType::Kinematic);
        if (step == 200) w.setBodyType(cars[5], BodyType::Dynamic);
        if (step == 210) w.setVelocity(cars[9], 0, 35);
        if (step == 240) {
            // Two cones shot at each other meet within one step: each one's sweep sees the
            // other, so the sweeps must not run in storage order.
            w.setPose(cones[0], -49.5f, 0, 60, 0);
            w.setVelocity(cones[0], -200, 0);
            w.setPose(cones[1], -56.5f, 0, 60, 0);
            w.setVelocity(cones[1], 200, 0);
        }
        w.step(0.02f);
        for (const TriggerEvent& e : w.triggerEvents()) {
            put(uint32_t(e.phase));
            put(e.trigger);
            put(e.other);
            put(e.triggerBody);
            put(e.otherBody);
            put(uint32_t(e.otherBodyUser));
            ++r.triggerEvents;
        }
        for (const CollisionEvent& e : w.collisionEvents()) {
            put(e.a);
            put(e.b);
            for (float f : {e.pointX, e.pointZ, e.normalX, e.normalZ, e.relativeSpeed}) put(bits(f));
            ++r.collisionEvents;
        }
    }
    for (BodyId b = 1; b < 400; ++b) {
        if (!w.hasBody(b)) continue;
        Pose p = w.pose(b);
        Vec2 v = w.velocity(b);
        for (float f : {p.x, p.z, p.yaw, v.x, v.z, w.angularVelocity(b)}) put(bits(f));
    }
    return r;
}

TEST(Determinism, SameScriptSameEventsAndPosesToTheBit) {
    Record first = runScript({});
    Record second = runScript({});
    // The script must actually exercise triggers and contacts.
    EXPECT_GT(first.triggerEvents, 100);
    EXPECT_GT(first.collisionEvents, 20);
    EXPECT_EQ(first.log, second.log);
}

TEST(Determinism, GridLayoutAndStorageOrderDoNotChangeTheOutcome) {
    // Every cell size must find exactly the same pairs, and re-sorting storage must not change
    // the order anything is solved in, so the results match to the bit.
    struct Row {
        float cellSize;
        int reorderInterval;
    };
    const Row rows[] = {{1.5f, 50}, {9, 50}, {200, 50}, {8, 0}, {8, 1}, {8, 7}};
    Record reference = runScript({});
    for (const Row& r : rows) {
        WorldSettings s;
        s.cellSize = r.cellSize;
        s.reorderInterval = r.reorderInterval;
        EXPECT_EQ(runScript(s).log, reference.log) << "cell size " << r.cellSize << ", reorder every "
                                                   << r.reorderInterval;
    }
}

}  // namespace
}  // namespace physics_test
