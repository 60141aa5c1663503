// Our ground-plane physics and Box2D 2.4.1 side by side on the same city block: one fixed step
// timed at 100, 1,000 and 10,000 bodies in interleaved rounds, the ratio and each engine's
// growth printed at the end; then the sensor enter/leave events of a scene both engines model
// alike (dynamic bodies gliding through static zones) compared one for one.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/physics/World.h"

namespace {

namespace ours = host::physics;

struct Lcg {
    uint32_t state = 2024;
    float next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(state >> 8) / float(1u << 24);
    }
};

enum class Kind { Zone, Car, Traffic, Pedestrian, Parked, Cone, Wall };

// One body of the block, described once and built in both engines.
struct Spec {
    Kind kind;
    ours::BodyType type;
    float x, z, yaw;
    bool box;  // else a circle (pedestrians: a circle of the capsule's width in Box2D)
    float hx = 0, hz = 0, radius = 0;
    float mass = 1, linearDamping = 0, angularDamping = 0;
    float vx = 0, vz = 0;
    bool sensor = false;
};

// The same block as bench/physics.cpp: about one body per 100 m2, half of them moving.
std::vector<Spec> cityBlock(int count) {
    Lcg rng;
    std::vector<Spec> specs;
    const float half = 5.0f * std::sqrt(float(count));
    for (int i = 0; i < count; ++i) {
        Spec s{};
        s.x = rng.next(-half, half);
        s.z = rng.next(-half, half);
        s.yaw = rng.next(0, 360);
        s.box = true;
        const int kind = i % 20;
        if (kind < 2) {
            s.kind = Kind::Zone, s.type = ours::BodyType::Static, s.sensor = true;
            s.hx = rng.next(1.5f, 6), s.hz = rng.next(1.5f, 6);
        } else if (kind < 7) {
            s.kind = Kind::Car, s.type = ours::BodyType::Dynamic, s.mass = 1500;
            s.linearDamping = 0.2f, s.angularDamping = 2, s.hx = 0.9f, s.hz = 2.2f;
            s.vx = rng.next(-12, 12), s.vz = rng.next(-12, 12);
        } else if (kind < 9) {
            s.kind = Kind::Traffic, s.type = ours::BodyType::Kinematic, s.hx = 0.9f, s.hz = 2.2f;
            s.vx = rng.next(-10, 10), s.vz = rng.next(-10, 10);
        } else if (kind < 12) {
            s.kind = Kind::Pedestrian, s.type = ours::BodyType::Kinematic, s.box = false, s.radius = 0.25f;
            s.vx = rng.next(-1.5f, 1.5f), s.vz = rng.next(-1.5f, 1.5f);
        } else if (kind < 15) {
            s.kind = Kind::Parked, s.type = ours::BodyType::Dynamic, s.mass = 1200;
            s.linearDamping = 1, s.angularDamping = 2, s.hx = 0.9f, s.hz = 2.2f;
        } else if (kind < 17) {
            s.kind = Kind::Cone, s.type = ours::BodyType::Dynamic, s.mass = 4, s.linearDamping = 2;
            s.box = false, s.radius = 0.2f;
        } else {
            s.kind = Kind::Wall, s.type = ours::BodyType::Static, s.hx = rng.next(1, 4), s.hz = 0.05f;
        }
        specs.push_back(s);
    }
    return specs;
}

// --- our engine ----------------------------------------------------------------------------

struct Ours {
    ours::World world;
    std::vector<ours::BodyId> bodies;
    std::vector<ours::ColliderId> colliders;
    explicit Ours(const std::vector<Spec>& specs) {
        for (const Spec& s : specs) {
            ours::BodyDesc d;
            d.type = s.type, d.x = s.x, d.z = s.z, d.yaw = s.yaw, d.mass = s.mass;
            d.linearDamping = s.linearDamping, d.angularDamping = s.angularDamping;
            const ours::BodyId b = world.createBody(d);
            ours::ShapeDesc shape;
            if (s.box) {
                shape.type = ours::ShapeType::Box, shape.halfX = s.hx, shape.halfZ = s.hz;
            } else {
                shape.type = ours::ShapeType::Circle, shape.radius = s.radius;
            }
            shape.trigger = s.sensor;
            colliders.push_back(world.addCollider(b, shape));
            if (s.vx != 0 || s.vz != 0) world.setVelocity(b, s.vx, s.vz);
            bodies.push_back(b);
        }
    }
    void turnBack(const std::vector<Spec>& specs, float sign) {
        for (std::size_t i = 0; i < specs.size(); ++i)
            if (specs[i].vx != 0 || specs[i].vz != 0)
                world.setVelocity(bodies[i], specs[i].vx * sign, specs[i].vz * sign);
    }
    void step() { world.step(0.02f); }
};

// --- Box2D 2.4.1 ------------------------------------------------------------------------------

struct SensorLog : b2ContactListener {
    // (step, sensor index, other index, entered)
    std::vector<std::tuple<int, int, int, bool>> events;
    int step = 0;
    void note(b2Contact* c, bool entered) {
        b2Fixture* a = c->GetFixtureA();
        b2Fixture* b = c->GetFixtureB();
        if (a->IsSensor() == b->IsSensor()) return;
        if (b->IsSensor()) std::swap(a, b);
        // Box2D finds the overlaps of a step's end at the start of the next step: filed under the
        // step that made them, as ours are.
        events.emplace_back(step - 1, int(a->GetUserData().pointer), int(b->GetUserData().pointer), entered);
    }
    void BeginContact(b2Contact* c) override { note(c, true); }
    void EndContact(b2Contact* c) override { note(c, false); }
};

struct Box2D {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> bodies;
    SensorLog log;
    explicit Box2D(const std::vector<Spec>& specs) {
        world.SetContactListener(&log);
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const Spec& s = specs[i];
            b2BodyDef d;
            d.type = s.type == ours::BodyType::Static      ? b2_staticBody
                     : s.type == ours::BodyType::Kinematic ? b2_kinematicBody
                                                           : b2_dynamicBody;
            // Our yaw turns +z toward +x: clockwise on Box2D's x-y plane.
            d.position.Set(s.x, s.z);
            d.angle = -s.yaw * 3.14159265f / 180.0f;
            d.linearDamping = s.linearDamping;
            d.angularDamping = s.angularDamping;
            d.linearVelocity.Set(s.vx, s.vz);
            b2Body* body = world.CreateBody(&d);
            b2PolygonShape box;
            b2CircleShape circle;
            b2FixtureDef f;
            float area;
            if (s.box) {
                box.SetAsBox(s.hx, s.hz);
                f.shape = &box;
                area = 4 * s.hx * s.hz;
            } else {
                circle.m_radius = s.radius;
                f.shape = &circle;
                area = 3.14159265f * s.radius * s.radius;
            }
            f.density = s.mass / area;
            f.friction = 0.4f;
            f.isSensor = s.sensor;
            f.userData.pointer = i;
            body->CreateFixture(&f);
            bodies.push_back(body);
        }
    }
    void turnBack(const std::vector<Spec>& specs, float sign) {
        for (std::size_t i = 0; i < specs.size(); ++i)
            if (specs[i].vx != 0 || specs[i].vz != 0)
                bodies[i]->SetLinearVelocity(b2Vec2(specs[i].vx * sign, specs[i].vz * sign));
    }
    void step() {
        ++log.step;
        world.Step(0.02f, 8, 4);
    }
};

// --- timing ---------------------------------------------------------------------------------

template <class Engine>
void Step(benchmark::State& state) {
    const std::vector<Spec> specs = cityBlock(int(state.range(0)));
    auto engine = std::make_unique<Engine>(specs);
    for (int i = 0; i < 50; ++i) engine->step();  // the random layout's first overlaps settle
    int steps = 0;
    for (auto _ : state) {
        // Everyone turns back every two seconds so the block keeps its density.
        if (steps % 100 == 0) engine->turnBack(specs, (steps / 100) % 2 == 0 ? -1.0f : 1.0f);
        engine->step();
        ++steps;
    }
    state.counters["bodies"] = double(state.range(0));
}

void Ours_Step(benchmark::State& s) { Step<Ours>(s); }
void Box2D_Step(benchmark::State& s) { Step<Box2D>(s); }
BENCHMARK(Ours_Step)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(400)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(Box2D_Step)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(400)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// Collects the median of each run's repetitions for the table at the end.
struct Collect : benchmark::ConsoleReporter {
    std::map<std::string, std::map<int, double>> medians;  // engine -> bodies -> µs
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            const std::string name = r.benchmark_name();
            const std::string engine = name.substr(0, name.find('_'));
            const int bodies = std::stoi(name.substr(name.find('/') + 1));
            medians[engine][bodies] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// --- events both engines model alike -------------------------------------------------------

// Dynamic bodies spaced apart so they never touch, gliding at constant speed through a row of
// static zones: each enters and leaves each zone it crosses, in both engines on the same step
// or one step apart (Box2D's polygons carry a skin of 1 cm, so its boxes touch a little early).
std::vector<Spec> glidersThroughZones() {
    std::vector<Spec> specs;
    Lcg rng;
    for (int z = 0; z < 8; ++z) {
        Spec s{};
        s.kind = Kind::Zone, s.type = ours::BodyType::Static, s.sensor = true, s.box = true;
        s.x = -20 + 6.0f * z, s.z = 0, s.hx = 1.5f, s.hz = 1.5f + 0.5f * float(z % 3);
        specs.push_back(s);
    }
    for (int g = 0; g < 24; ++g) {
        Spec s{};
        s.kind = Kind::Car, s.type = ours::BodyType::Dynamic, s.mass = 100;
        s.box = g % 2 == 0, s.hx = 0.4f, s.hz = 0.4f, s.radius = 0.35f;
        s.x = -30 + 2.5f * g + rng.next(0, 0.5f), s.z = -15 - 3.0f * float(g % 4);
        s.vz = rng.next(2.0f, 6.0f);  // straight ahead: sideways drift would meet the skin at a crawl
        specs.push_back(s);
    }
    return specs;
}

int compareEvents() {
    const std::vector<Spec> specs = glidersThroughZones();
    Ours a(specs);
    Box2D b(specs);
    std::map<ours::ColliderId, int> index;
    for (std::size_t i = 0; i < a.colliders.size(); ++i) index[a.colliders[i]] = int(i);
    std::set<std::tuple<int, int, int, bool>> oursEvents;
    for (int step = 1; step <= 600; ++step) {
        a.step();
        b.step();
        for (const auto& e : a.world.triggerEvents()) {
            if (e.phase == ours::TriggerEvent::Phase::Stay) continue;
            oursEvents.emplace(step, index[e.trigger], index[e.other], e.phase == ours::TriggerEvent::Phase::Enter);
        }
    }
    const std::set<std::tuple<int, int, int, bool>> peerEvents(b.log.events.begin(), b.log.events.end());
    int same = 0, offByOne = 0;
    std::vector<std::tuple<int, int, int, bool>> onlyOurs, onlyPeer;
    for (const auto& e : oursEvents) {
        auto [step, zone, other, entered] = e;
        if (peerEvents.count(e))
            ++same;
        else if (peerEvents.count({step - 1, zone, other, entered}) || peerEvents.count({step + 1, zone, other, entered}))
            ++offByOne;
        else
            onlyOurs.push_back(e);
    }
    for (const auto& e : peerEvents) {
        auto [step, zone, other, entered] = e;
        if (!oursEvents.count(e) && !oursEvents.count({step - 1, zone, other, entered}) &&
            !oursEvents.count({step + 1, zone, other, entered}))
            onlyPeer.push_back(e);
    }
    std::printf("\nsensor events (24 gliders through 8 zones, 600 steps): ours %zu, Box2D %zu; %d on the same step, "
                "%d one step apart, %zu only ours, %zu only Box2D\n",
                oursEvents.size(), peerEvents.size(), same, offByOne, onlyOurs.size(), onlyPeer.size());
    for (auto [step, zone, other, entered] : onlyOurs)
        std::printf("  only ours: step %d body %d %s zone %d\n", step, other, entered ? "enters" : "leaves", zone);
    for (auto [step, zone, other, entered] : onlyPeer)
        std::printf("  only Box2D: step %d body %d %s zone %d\n", step, other, entered ? "enters" : "leaves", zone);
    return onlyOurs.empty() && onlyPeer.empty() && !oursEvents.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Rounds of the two engines take turns, so a busy machine slows both alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave.data());
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    benchmark::Shutdown();

    auto& o = collect.medians["Ours"];
    auto& p = collect.medians["Box2D"];
    if (o.size() == 3 && p.size() == 3) {
        std::printf("\n%-8s %12s %12s %8s\n", "bodies", "ours µs", "Box2D µs", "ratio");
        for (int bodies : {100, 1000, 10000})
            std::printf("%-8d %12.1f %12.1f %7.1fx\n", bodies, o[bodies], p[bodies], p[bodies] / o[bodies]);
        std::printf("growth 1,000 -> 10,000 bodies: ours %.1fx, Box2D %.1fx\n", o[10000] / o[1000],
                    p[10000] / p[1000]);
    }
    return compareEvents();
}
