// One fixed physics step over a city block of growing size at a steady street density: about one
// body per 100 m2, half of them moving, a tenth of them trigger zones.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/physics/World.h"

namespace {

using namespace host::physics;

struct Lcg {
    uint32_t state = 2024;
    float next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(state >> 8) / float(1u << 24);
    }
};

struct City {
    World world;
    std::vector<BodyId> movers;
    std::vector<Vec2> cruise;
    int steps = 0;
};

ShapeDesc box(float hx, float hz, bool trigger = false) {
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.halfX = hx;
    s.halfZ = hz;
    s.trigger = trigger;
    return s;
}

void build(City& city, int count, uint32_t seed = 2024) {
    World& w = city.world;
    Lcg rng;
    rng.state = seed;
    const float half = 5.0f * std::sqrt(float(count));  // 100 m2 per body
    for (int i = 0; i < count; ++i) {
        float x = rng.next(-half, half), z = rng.next(-half, half), yaw = rng.next(0, 360);
        int kind = i % 20;
        BodyDesc d;
        d.x = x;
        d.z = z;
        d.yaw = yaw;
        ShapeDesc shape;
        Vec2 velocity;
        if (kind < 2) {
            // Parking spots, fuel stations, crosswalks.
            d.type = BodyType::Static;
            shape = box(rng.next(1.5f, 6), rng.next(1.5f, 6), true);
        } else if (kind < 7) {
            // Driven cars and trucks.
            d.type = BodyType::Dynamic;
            d.mass = 1500;
            d.linearDamping = 0.2f;
            d.angularDamping = 2;
            shape = box(0.9f, 2.2f);
            velocity = {rng.next(-12, 12), rng.next(-12, 12)};
        } else if (kind < 9) {
            // Traffic on its lanes.
            d.type = BodyType::Kinematic;
            shape = box(0.9f, 2.2f);
            velocity = {rng.next(-10, 10), rng.next(-10, 10)};
        } else if (kind < 12) {
            // Pedestrians.
            d.type = BodyType::Kinematic;
            shape.type = ShapeType::Capsule;
            shape.radius = 0.25f;
            shape.halfLength = 0.1f;
            shape.yMax = 1.8f;
            velocity = {rng.next(-1.5f, 1.5f), rng.next(-1.5f, 1.5f)};
        } else if (kind < 15) {
            // Parked cars.
            d.type = BodyType::Dynamic;
            d.mass = 1200;
            d.linearDamping = 1;
            d.angularDamping = 2;
            shape = box(0.9f, 2.2f);
        } else if (kind < 17) {
            // Cones.
            d.type = BodyType::Dynamic;
            d.mass = 4;
            d.linearDamping = 2;
            shape.type = ShapeType::Circle;
            shape.radius = 0.2f;
        } else {
            // Barriers and walls.
            d.type = BodyType::Static;
            shape = box(rng.next(1, 4), 0.05f);
        }
        BodyId b = w.createBody(d);
        w.addCollider(b, shape);
        if (velocity.x != 0 || velocity.z != 0) {
            w.setVelocity(b, velocity.x, velocity.z);
            city.movers.push_back(b);
            city.cruise.push_back(velocity);
        }
    }
    // Let the initial overlaps of the random layout settle before measuring.
    for (int i = 0; i < 50; ++i) w.step(0.02f);
}

void stepCity(City& city) {
    // Everyone turns back every two seconds so the block keeps its density.
    if (city.steps % 100 == 0) {
        float sign = (city.steps / 100) % 2 == 0 ? -1.0f : 1.0f;
        for (size_t i = 0; i < city.movers.size(); ++i) {
            city.world.setVelocity(city.movers[i], city.cruise[i].x * sign, city.cruise[i].z * sign);
        }
    }
    city.world.step(0.02f);
    ++city.steps;
}

void PhysicsStep(benchmark::State& state) {
    City city;
    build(city, int(state.range(0)));
    for (auto _ : state) {
        stepCity(city);
        benchmark::DoNotOptimize(city.world.triggerEvents().data());
    }
    state.counters["bodies"] = double(state.range(0));
    state.counters["triggerEvents"] = double(city.world.triggerEvents().size());
    state.counters["collisions"] = double(city.world.collisionEvents().size());
}

// A fixed number of steps for every size: contacts die away as a scene ages, so letting the
// library pick the count (thousands of steps for a small block, hundreds for a large one) would
// time the sizes at different ages. Each size is timed over the same steps after the same
// settling.
BENCHMARK(PhysicsStep)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(400)->Unit(benchmark::kMicrosecond);

// The same 10,000 bodies as ten separate blocks of 1,000, each stepped in turn: the same work
// with a working set that stays in a core's own cache. The ten blocks are copies of one another,
// so the processor also meets the same sequence of branches ten times over and learns it.
void TenSeparateBlocks(benchmark::State& state) {
    std::vector<std::unique_ptr<City>> blocks;
    for (int i = 0; i < 10; ++i) {
        blocks.push_back(std::make_unique<City>());
        build(*blocks.back(), 1000);
    }
    for (auto _ : state) {
        for (auto& block : blocks) stepCity(*block);
        benchmark::DoNotOptimize(blocks.back()->world.triggerEvents().data());
    }
    state.counters["bodies"] = 10000;
}
BENCHMARK(TenSeparateBlocks)->Iterations(400)->Unit(benchmark::kMicrosecond);

// Ten blocks of 1,000 laid out differently: the small working sets of TenSeparateBlocks without
// the repeated branches. Measured, it costs about what one 10,000-body block does, so the gap
// between those two comes from the repetition, not from the cache.
void TenDifferentBlocks(benchmark::State& state) {
    std::vector<std::unique_ptr<City>> blocks;
    for (uint32_t i = 0; i < 10; ++i) {
        blocks.push_back(std::make_unique<City>());
        build(*blocks.back(), 1000, 2024 + 7919 * i);
    }
    for (auto _ : state) {
        for (auto& block : blocks) stepCity(*block);
        benchmark::DoNotOptimize(blocks.back()->world.triggerEvents().data());
    }
    state.counters["bodies"] = 10000;
}
BENCHMARK(TenDifferentBlocks)->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace
