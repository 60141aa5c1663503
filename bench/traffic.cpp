// One frame of a city's traffic: light controllers with their lamps and crosswalk sides,
// traffic cars and pedestrians that stop and go by them, and the physics under them. A grid
// of junctions on two-way streets, each street a closed loop of two lanes; 50 junctions and
// 500 pedestrians per 1,000 cars, so a bigger city keeps the same density.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/PrefStore.h"
#include "host/World.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/MeshRenderer.h"
#include "host/traffic/CrossingSignal.h"
#include "host/traffic/Pedestrians.h"
#include "host/traffic/RoadAgent.h"
#include "host/traffic/WaypointContainer.h"
#include "traffic/LampViews.h"
#include "traffic/SemaphoreMovementSide.h"
#include "traffic/SemaphoreSystems.h"

namespace {

constexpr float kSpacing = 90;  // between junctions
constexpr float kFrame = 1 / 60.f;

// The engine owns everything in the world; root and the pointers in sides only refer into it. A
// junction's entry in sides is row * cols + col, so cols must be set and the junctions built row
// by row for that index to hold.
struct City {
    std::unique_ptr<host::Engine> engine;
    host::Object* root = nullptr;
    std::vector<std::vector<game::SemaphoreMovementSide*>> sides;  // per junction: W, E, S, N
    int cols = 0, rows = 0;
};

// Slot 0 takes the lens and slot 1 the glow on every lamp, and the whole city shares the same two
// materials.
host::MeshRenderer* lamp(host::World& w, host::Object* head, const char* name, host::Material* lens,
                         host::Material* glow) {
    auto* r = w.createObject(name, head)->add<host::MeshRenderer>();
    r->setSharedMaterials({lens, glow});
    return r;
}

game::ViewCarSemaphore* carHead(City& c, host::Object* parent, host::Material* lens, host::Material* glow) {
    host::World& w = c.engine->world;
    host::Object* o = w.createObject("CarLamp", parent);
    auto* v = o->add<game::ViewCarSemaphore>();
    v->mshR = lamp(w, o, "Red", lens, glow);
    v->mshY = lamp(w, o, "Yellow", lens, glow);
    v->mshG = lamp(w, o, "Green", lens, glow);
    v->mshA = lamp(w, o, "Arrow", lens, glow);
    return v;
}

game::ViewPeopleSemaphore* peopleHead(City& c, host::Object* parent, host::Material* lens,
                                      host::Material* glow) {
    host::World& w = c.engine->world;
    host::Object* o = w.createObject("PeopleLamp", parent);
    auto* v = o->add<game::ViewPeopleSemaphore>();
    v->mshR = lamp(w, o, "Red", lens, glow);
    v->mshG = lamp(w, o, "Green", lens, glow);
    return v;
}

// The center sits one unit above the object's origin, so objects placed at ground level still get
// a box that reaches up over the road.
host::Collider* box(host::Object* o, host::Vec3 size, bool trigger) {
    auto* c = o->add<host::Collider>();
    c->size = size;
    c->center = {0, 1, 0};
    c->trigger = trigger;
    return c;
}

// Builds one junction and appends its four sides to c.sides. The append is what gives a junction
// its index, so calls must come in row order, column by column within a row.
void junction(City& c, int col, int row, host::Material* lens, host::Material* glow) {
    host::World& w = c.engine->world;
    const host::Vec3 at(col * kSpacing, 0, row * kSpacing);
    host::Object* j = w.createObject("Junction", c.root);
    j->setPosition(at);
    box(j, {8, 2.5f, 8}, true);
    auto* ctrl = j->add<game::StandardSemaphoreSystem>();
    ctrl->greenTime = 8;
    ctrl->yellowTime = ctrl->redTime = 1.5f;
    ctrl->peopleTime = 7;
    ctrl->arrowTime = 4;
    ctrl->flickRate = 0.4f;
    ctrl->maxFlickCount = 4;
    // Neighbours along either street get opposite values, like a chessboard: (0,0) is true, (1,0)
    // and (0,1) are false, (1,1) is true again.
    ctrl->blockFirstWay = (col + row) % 2 == 0;
    // The order W, E, S, N is fixed here and relied on elsewhere: the i < 2 test below, the
    // numbers street() passes to sideOf(), and the crossing table for the walks all count on it.
    const host::Vec3 sideAt[4] = {{-5.5f, 0, 0}, {5.5f, 0, 0}, {0, 0, -5.5f}, {0, 0, 5.5f}};
    const host::Vec3 sideSize[4] = {{3, 2.5f, 8}, {3, 2.5f, 8}, {8, 2.5f, 3}, {8, 2.5f, 3}};
    std::vector<game::ViewPeopleSemaphore*> people;
    for (int i = 0; i < 4; ++i) people.push_back(peopleHead(c, j, lens, glow));
    ctrl->allPeopleLights = people;
    std::vector<game::SemaphoreMovementSide*> sides;
    for (int i = 0; i < 4; ++i) {
        // West and east heads (i of 0 and 1) join the first way, south and north the second, so
        // facing directions belong to the same way.
        auto* head = carHead(c, j, lens, glow);
        (i < 2 ? ctrl->firstWayCarLights : ctrl->secondWayCarLights).push_back(head);
        host::Object* s = w.createObject("Side", j);
        s->setLocalPosition(sideAt[i]);
        box(s, sideSize[i], true);
        auto* side = s->add<game::SemaphoreMovementSide>();
        // A side refers to its own car head alone, but to all four people heads of the junction.
        side->carSemaphores = {head};
        side->peopleSemaphores = people;
        sides.push_back(side);
    }
    c.sides.push_back(sides);
}

// The last argument picks the side: 0 W, 1 E, 2 S, 3 N. With 10 columns, column 3 of row 2 is
// entry 23. A place outside the grid gives null, which street() turns into a plain waypoint.
game::SemaphoreMovementSide* sideOf(City& c, int col, int row, int which) {
    if (col < 0 || col >= c.cols || row < 0 || row >= c.rows) return nullptr;
    return c.sides[static_cast<std::size_t>(row * c.cols + col)][static_cast<std::size_t>(which)];
}

// A two-lane loop along a street: out on one lane, back on the other, with a stop line
// before every junction's near crossing.
host::WaypointContainer* street(City& c, bool alongX, int index) {
    host::World& w = c.engine->world;
    host::Object* r = w.createObject("Street", c.root);
    host::Object* pts = w.createObject("Waypoints", r);
    const int n = alongX ? c.cols : c.rows;
    const float fixed = index * kSpacing;
    // Lets one loop serve both directions: "along" runs down the street and "lane" is the offset
    // across it, swapped between x and z by alongX. Only a point given a side becomes a stop point
    // tied to that side's object.
    auto add = [&](float along, float lane, game::SemaphoreMovementSide* side) {
        host::Object* p = w.createObject("W", pts);
        p->setPosition(alongX ? host::Vec3(along, 0, fixed + lane) : host::Vec3(fixed + lane, 0, along));
        if (side) p->add<host::StopPoint>()->signal = &side->object();
    };
    // The loop reaches half a spacing past the first and last junctions, leaving room to turn
    // outside them. Ten junctions run from -45 to 855.
    const float start = -kSpacing / 2, end = (n - 1) * kSpacing + kSpacing / 2;
    // Out toward +: drives on the right, stops before the W (or S) side.
    const float outLane = alongX ? -2.0f : 2.0f;
    add(start, outLane, nullptr);
    // The stop is 7.5 before the junction's centre, while the side's box is centred at 5.5, so a
    // waiting car's waypoint lies outside the crossing.
    for (int k = 0; k < n; ++k)
        add(k * kSpacing - 7.5f, outLane, alongX ? sideOf(c, k, index, 0) : sideOf(c, index, k, 2));
    add(end, outLane, nullptr);
    // Same end, other lane: this pair of points is the turn back. The closing turn is from the
    // last point to the first.
    add(end, -outLane, nullptr);
    // Counts down because waypoints must follow the driving order. Coming back, the near crossing
    // is on the + side, hence +7.5 and the E or N side.
    for (int k = n - 1; k >= 0; --k)
        add(k * kSpacing + 7.5f, -outLane, alongX ? sideOf(c, k, index, 1) : sideOf(c, index, k, 3));
    add(start, -outLane, nullptr);
    return r->add<host::WaypointContainer>();
}

// Builds in dependency order: junctions first, since streets look up their sides; then streets,
// since cars are placed on their waypoints; then walks and pedestrians. It needs at least 20 cars,
// because fewer give no junctions and so zero columns to divide by.
void build(City& c, int cars) {
    c.engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), game::defaultDataFolder());
    host::Log::instance().setEcho(false);
    host::World& w = c.engine->world;
    auto* lens = host::addMaterial(c.engine->assets, std::make_shared<host::Material>("b-lens"));
    auto* glow = host::addMaterial(c.engine->assets, std::make_shared<host::Material>("b-glow"));
    const int junctions = cars / 20;
    // Makes the grid about twice as wide as deep. 1,000 cars ask for 50 junctions and get 10 by 5;
    // 10,000 ask for 500, and sqrt(1000) rounds to 32 columns, leaving 15 rows and 480 junctions.
    c.cols = static_cast<int>(std::round(std::sqrt(junctions * 2.0)));
    c.rows = junctions / c.cols;
    c.root = w.createObject("City");
    c.root->setActive(false);  // made whole once wired
    for (int row = 0; row < c.rows; ++row)
        for (int col = 0; col < c.cols; ++col) junction(c, col, row, lens, glow);
    std::vector<host::WaypointContainer*> streets;
    for (int row = 0; row < c.rows; ++row) streets.push_back(street(c, true, row));
    for (int col = 0; col < c.cols; ++col) streets.push_back(street(c, false, col));
    c.root->setActive(true);

    // Cars spread evenly over the loops' waypoints.
    for (int i = 0; i < cars; ++i) {
        // Cars are dealt to the streets in turn, and slot is a car's number within its street.
        // With 15 streets, car 100 goes to street 10 as its slot 6, and starts on leg 6 if the
        // loop is long enough.
        host::WaypointContainer* road = streets[static_cast<std::size_t>(i) % streets.size()];
        const int slot = i / static_cast<int>(streets.size());
        const int leg = slot % road->count();
        const int next = road->next(leg);
        // Between junctions, not inside them.
        const float t = 0.25f + 0.6f * static_cast<float>((slot / road->count()) % 7) / 7.0f;
        const host::Vec3 a = road->point(leg).position, b = road->point(next).position;
        host::Object* car = w.createObject("Car");
        car->setTag("Car");
        car->setPosition(a + (b - a) * t);
        car->add<host::Rigidbody>()->setKinematic(true);
        car->add<host::Collider>()->size = {1.8f, 1.5f, 4.4f};
        auto* mesh = w.createObject("Body", car)->add<host::MeshRenderer>();
        mesh->setSharedMaterials({lens});
        auto* driver = car->add<host::TrafficCar>();
        driver->road = road;
        // The car already stands past the point at leg, so its target is the one after it.
        driver->waypointIndex = next;
    }
    // Pedestrians on a loop round each junction's crossings.
    const int pedestrians = cars / 2;
    std::vector<host::WalkPath*> paths;
    for (int j = 0; j < c.rows * c.cols; ++j) {
        auto& s = c.sides[static_cast<std::size_t>(j)];
        // The walk hangs under the junction, so the corner positions below are local to it.
        host::Object* junctionObject = s[0]->object().parent();
        host::Object* path = w.createObject("Walk", junctionObject);
        // The city's root is active by now, so each walk needs its own switch to stay inactive
        // until its ways are wired.
        path->setActive(false);
        host::Object* way = w.createObject("Way", path);
        const float k = 5.5f;
        const host::Vec3 corners[4] = {{-k, 0, -k}, {-k, 0, k}, {k, 0, k}, {k, 0, -k}};
        // Entry q is the side crossed when going from corner q to the next one: corner 0 to 1
        // keeps x at -5.5, which is the west side, and 1 to 2 keeps z at 5.5, the north.
        const int crossing[4] = {0, 3, 1, 2};  // W, N, E, S
        for (int q = 0; q < 4; ++q) {
            // Three points per corner: arrive at the kerb, step out to about 8.5, and return to
            // the kerb, where the stop point holds the walker for the next crossing.
            w.createObject("P", way)->setLocalPosition(corners[q]);
            w.createObject("P", way)->setLocalPosition(corners[q] * 1.55f);
            host::Object* kerb = w.createObject("P", way);
            kerb->setLocalPosition(corners[q]);
            kerb->add<host::StopPoint>()->signal = &s[static_cast<std::size_t>(crossing[q])]->object();
        }
        auto* container = way->add<host::WaypointContainer>();
        auto* wp = path->add<host::WalkPath>();
        wp->ways = {container};
        path->setActive(true);
        paths.push_back(wp);
    }
    for (int i = 0; i < pedestrians; ++i) {
        host::WalkPath* wp = paths[static_cast<std::size_t>(i) % paths.size()];
        host::WaypointContainer* way = wp->ways[0];
        // Steps of 5 round the 12 points visit every one before repeating (0, 5, 10, 3, 8, ...),
        // so the ten or eleven pedestrians at a junction all start on different points.
        const int point = (i / static_cast<int>(paths.size()) * 5) % way->count();
        host::Object* p = w.createObject("Pedestrian");
        p->setTag("People");
        p->setPosition(way->point(point).position);
        p->add<host::Rigidbody>()->setKinematic(true);
        auto* col = p->add<host::Collider>();
        col->shape = host::Collider::Shape::Circle;
        col->radius = 0.3f;
        auto* walker = p->add<host::PedestrianWalker>();
        walker->movePath.walkPath = wp;
        walker->pointIndex = point;
        p->add<host::Animator>();
        p->add<host::PedestrianAnimation>();
    }
    // Ten seconds into the cycles, past the first settling of the layout.
    for (int i = 0; i < 600; ++i) c.engine->frame(kFrame);
}

// Cars at 0.5 or slower count as standing, so one creeping up to a stop line is not taken for
// moving traffic.
int movingCars(City& city) {
    int moving = 0;
    for (auto* car : city.engine->world.findAll<host::TrafficCar>()) moving += car->speed > 0.5f ? 1 : 0;
    return moving;
}

// The city is built and settled before the loop, so none of that enters the timing.
void TrafficFrame(benchmark::State& state) {
    City city;
    build(city, static_cast<int>(state.range(0)));
    // How much of the traffic is on the move, sampled outside the timing: it proves the
    // junctions let traffic through rather than locking it up.
    double movingSum = 0;
    int samples = 0, frame = 0;
    for (auto _ : state) {
        city.engine->frame(kFrame);
        // At 2,000 iterations this samples 20 times; the pause keeps the search through the
        // world's cars out of the measured frames.
        if (++frame % 100 == 0) {
            state.PauseTiming();
            movingSum += movingCars(city);
            ++samples;
            state.ResumeTiming();
        }
    }
    state.counters["cars"] = static_cast<double>(state.range(0));
    // Taken from the grid as built, which can be smaller than cars / 20.
    state.counters["junctions"] = static_cast<double>(city.rows * city.cols);
    // The average share of cars moving, from 0 to 1; it is 0 when a run is too short for one
    // sample.
    state.counters["moving"] = samples ? movingSum / samples / static_cast<double>(state.range(0)) : 0;
}

// The same number of frames for both sizes, after the same minute of settling.
BENCHMARK(TrafficFrame)->Arg(1000)->Arg(10000)->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace
