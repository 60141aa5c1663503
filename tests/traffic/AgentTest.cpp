// The traffic agents' own decisions at a crossing, and their frames without allocation.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "TrafficFixture.h"
#include "host/traffic/CrossingSignal.h"
#include "host/traffic/Pedestrians.h"
#include "host/traffic/RoadAgent.h"
#include "host/traffic/WaypointContainer.h"

namespace {
// Counting is switched on only around the measured frames, because the operators below serve the
// whole test program. Both variables are atomic since an allocation may come from any thread.
std::atomic<bool> countAllocations{false};
std::atomic<int> allocations{0};
}  // namespace

// Replaces the global operator new, so allocations inside containers and strings are counted as
// well. A request for 0 bytes asks malloc for 1, because malloc(0) may return null and that would
// look like running out of memory.
void* operator new(std::size_t n) {
    if (countAllocations) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so both forms of delete have to give it
// back with free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace traffictest {
namespace {

// A crossing whose states a test sets by hand.
class TestSignal : public host::Component, public host::CrossingSignal {
    HOST_COMPONENT(TestSignal)
public:
    // Everything starts at stop, so an agent that reaches this crossing is held until a test opens
    // it.
    bool forward = false, arrow = false, people = false, flickering = false;
    int onCrossing = 0;
    bool ForwardMoveState() const override { return forward; }
    bool ArrowMoveState() const override { return arrow; }
    bool PeopleMoveState() const override { return people; }
    int PassersbiesOnCrosswalk() const override { return onCrossing; }
    bool flicker() const override { return flickering; }
};

TEST(RoadAgentRules, WhoMayPassAStopLine) {
    TestSignal s;
    // The rows follow one rule: nobody passes while a pedestrian is on the crossing; otherwise an
    // agent already inside passes, and one outside needs the arrow for a turn or the green for
    // going straight.
    struct Case {
        bool forward, arrow, inside, turn;
        int onCrossing;
        bool pass;
    } cases[] = {
        {false, false, false, false, 0, false},  // red
        {true, false, false, false, 0, true},    // green straight on
        {true, false, false, true, 0, false},    // green, but the turn waits for its arrow
        {false, true, false, true, 0, true},     // turn arrow
        {false, false, true, false, 0, true},    // inside: not held by the red
        {true, false, false, false, 1, false},   // a pedestrian on the crossing holds a green
        {false, false, true, false, 2, false},   // ...and one already inside
    };
    // Each row is put to a car and to a bicycle, which must decide alike although their inside
    // flags have different names.
    for (const Case& c : cases) {
        s.forward = c.forward;
        s.arrow = c.arrow;
        s.onCrossing = c.onCrossing;
        host::AICarController car;
        car.INSIDE = c.inside;
        host::BicycleController bike;
        bike.insideLight = c.inside;
        // The pointer difference is the row's index, counted from 0, so a failure names its row.
        EXPECT_EQ(car.mayPass(s, c.turn), c.pass) << &c - cases;
        EXPECT_EQ(bike.mayPass(s, c.turn), c.pass) << &c - cases;
    }
}

class WalkerTest : public TrafficFixture {
protected:
    WalkerTest() {
        // TestSignal exists only in this test, so the fixture registers it before adding one to an
        // object.
        engine->registry.add<TestSignal>();
        signal = world.createObject("Crossing")->add<TestSignal>();
        host::Object* path = world.createObject("Path");
        // The path stays inactive while it is built and is switched on last, so nothing under it
        // starts with waypoints or the walker still missing.
        path->setActive(false);
        host::Object* way = world.createObject("Way", path);
        // Kerb, far kerb, back along the sidewalk.
        world.createObject("Kerb", way)->add<host::StopPoint>()->signal = &signal->object();
        world.createObject("Far", way)->setPosition({0, 0, 6});
        world.createObject("Back", way)->setPosition({20, 0, 3});
        auto* walkPath = path->add<host::WalkPath>();
        walkPath->ways = {way->add<host::WaypointContainer>()};
        walker = world.createObject("Pedestrian", path)->add<host::PedestrianWalker>();
        // Starts 2 m before the kerb, which stands at z = 0 with the stop point; the far kerb is
        // at z = 6.
        walker->object().setPosition({0, 0, -2});
        path->setActive(true);
    }
    TestSignal* signal = nullptr;
    host::PedestrianWalker* walker = nullptr;
};

TEST_F(WalkerTest, WaitsAtTheKerbOnRedAndWalksOnGreen) {
    frames(40);  // 5 s: at the kerb long ago
    EXPECT_TRUE(walker->waiting());
    EXPECT_EQ(walker->speed, 0);
    EXPECT_EQ(walker->animationState, host::PedestrianAnimationState::Idle);
    EXPECT_EQ(walker->object().position().z, 0);
    // Nobody notifies the walker. It has to see the new state by itself within two frames, 0.25 s.
    signal->people = true;
    frames(2);
    EXPECT_FALSE(walker->waiting());
    EXPECT_EQ(walker->animationState, host::PedestrianAnimationState::Walk);
    EXPECT_GT(walker->object().position().z, 0);
}

TEST_F(WalkerTest, InsideItDoesNotStopAndOnRedItRuns) {
    frames(40);
    // Set by hand here, as a crosswalk side would do it. The signal still shows stop, so walking
    // on proves that the flag overrides the red.
    walker->INSIDE = true;
    frames(1);
    EXPECT_FALSE(walker->waiting());
    EXPECT_FLOAT_EQ(walker->speed, walker->walkingSpeed);
    walker->RED = true;
    frames(1);
    EXPECT_FLOAT_EQ(walker->speed, walker->runSpeed);
    EXPECT_EQ(walker->animationState, host::PedestrianAnimationState::Run);
    // The state before the run is kept, so that the walker can go back to it once it is released.
    EXPECT_EQ(walker->lastAnimationState, host::PedestrianAnimationState::Walk);
}

TEST_F(WalkerTest, ACrossingThatGoesHoldsNoOneAnyMore) {
    // A car held at the same crossing's stop line on a road of its own.
    host::Object* road = world.createObject("Road");
    road->setActive(false);
    // Three waypoints in a straight line at z = 20, with the stop point on the middle one at x =
    // 0. The car starts between the first two, at x = -30.
    const float xs[] = {-40, 0, 40};
    for (int i = 0; i < 3; ++i) {
        host::Object* p = world.createObject("W", road);
        p->setPosition({xs[i], 0, 20});
        if (i == 1) p->add<host::StopPoint>()->signal = &signal->object();
    }
    auto* container = road->add<host::WaypointContainer>();
    road->setActive(true);
    host::Object* o = world.createObject("Car");
    o->setPosition({-30, 0, 20});
    auto* car = o->add<host::AICarController>();
    car->road = container;
    car->player = nullptr;
    // Fine frames: a coarse one can carry it so close to the line that it drives through.
    for (int i = 0; i < 500; ++i) engine->frame(0.02f);  // 10 s: at the line long ago
    ASSERT_TRUE(walker->waiting());
    ASSERT_EQ(car->heldBy(), signal);
    const float carAt = o->position().x;

    // Both agents are held by this signal when it goes. They must let go of it and move on instead
    // of waiting for a green that can no longer come.
    world.destroy(&signal->object());
    frames(16);
    EXPECT_EQ(car->heldBy(), nullptr);
    EXPECT_GT(o->position().x, carAt + 1);
    EXPECT_FALSE(walker->waiting());
    EXPECT_GT(walker->object().position().z, 0);
}

TEST_F(WalkerTest, AgentFramesAllocateNothing) {
    // A road with a stop line and a few cars and walkers on it, past their first frames.
    host::Object* road = world.createObject("Road");
    road->setActive(false);
    // With zs these corners make a loop 60 m long and 20 m wide; the stop point is the second one,
    // at x = 30.
    const float xs[] = {0, 30, 60, 60, 0};
    const float zs[] = {-10, -10, -10, 10, 10};
    for (int i = 0; i < 5; ++i) {
        host::Object* p = world.createObject("W", road);
        p->setPosition({xs[i], 0, zs[i]});
        if (i == 1) p->add<host::StopPoint>()->signal = &signal->object();
    }
    auto* container = road->add<host::WaypointContainer>();
    road->setActive(true);
    std::vector<host::RoadAgent*> agents;
    for (int i = 0; i < 6; ++i) {
        host::Object* o = world.createObject("Car");
        // Places the six agents 6 m apart from x = 2 to x = 32, so five stand before the stop line
        // at 30 and one just past it. Even numbers are cars, odd ones bicycles.
        o->setPosition({2.0f + 6 * i, 0, -10});
        host::RoadAgent* a = i % 2 ? static_cast<host::RoadAgent*>(o->add<host::BicycleController>())
                                   : o->add<host::AICarController>();
        a->road = container;
        agents.push_back(a);
    }
    auto* animator = walker->object().add<host::Animator>();
    auto* animation = walker->object().add<host::PedestrianAnimation>();
    // Runs the first frames uncounted, since what is set up once may allocate; only the steady
    // frames after it must not.
    frames(10);
    allocations = 0;
    countAllocations = true;
    for (int f = 0; f < 120; ++f) {
        // The updates are called directly instead of through the engine's frame, so that only the
        // agents' own allocations are counted.
        for (auto* a : agents) a->update();
        walker->update();
        animation->update();
        animator->update();
        // The lights open halfway, so both waiting and setting off are measured: frames 0 to 60
        // run on red, 61 to 119 on green.
        if (f == 60) signal->forward = signal->people = true;
    }
    // Switched off before the check, as the test framework may allocate on its own account.
    countAllocations = false;
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace traffictest
