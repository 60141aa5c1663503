// Crosswalk sides and junction volumes: go/stop states from the lamps, the pedestrians on
// the crossing and the flags they set on the agents inside.
#include <gtest/gtest.h>

#include "TrafficFixture.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/traffic/Pedestrians.h"
#include "host/traffic/RoadAgent.h"
#include "traffic/SemaphoreMovementSide.h"
#include "traffic/SemaphoreSystems.h"

namespace traffictest {
namespace {

constexpr float kStep = 0.02f;  // one physics step a frame

// Bodies are moved by hand between physics steps: they start at x = 50, clear of every trigger,
// are put inside one and taken out again. A new position has no effect on counts or flags until
// the next step, so each move is followed by step().
class SideTest : public TrafficFixture {
protected:
    // Either lamp may be null, which leaves that list empty. Further lamps have to be added before
    // attachAll, as the first test does.
    game::SemaphoreMovementSide* side(game::ViewCarSemaphore* car, game::ViewPeopleSemaphore* people) {
        host::Object* o = child(nullptr, "Side");
        auto* c = o->add<host::Collider>();
        c->size = {4, 2, 4};
        c->trigger = true;
        auto* s = o->add<game::SemaphoreMovementSide>();
        if (car) s->carSemaphores = {car};
        if (people) s->peopleSemaphores = {people};
        return s;
    }
    // A body with a tag and a collider, far away from the side until moved; `Agent` is
    // added to the body's root (or nothing for void).
    template <class Agent>
    host::Object* body(const std::string& tag, int colliders = 1) {
        host::Object* o = world.createObject(tag);
        o->setPosition({50, 0, 0});
        // Kinematic, so neither gravity nor contacts move the body and it stays where put() leaves
        // it.
        o->add<host::Rigidbody>()->setKinematic(true);
        // For void this branch is discarded at compile time, which gives a body that has the tag
        // but no agent.
        if constexpr (!std::is_void_v<Agent>) o->add<Agent>();
        for (int i = 0; i < colliders; ++i) {
            // The tag and collider sit on child parts while the agent sits on the root. A trigger
            // meets the part and has to find the agent from there. Each part makes its own enter
            // and exit.
            host::Object* part = world.createObject("Part" + std::to_string(i), o);
            part->setTag(tag);
            auto* c = part->add<host::Collider>();
            c->shape = host::Collider::Shape::Circle;
            c->radius = 0.3f;
        }
        return o;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->frame(kStep);
    }
    static void put(host::Object* o, float x) { o->setPosition({x, 0, 0}); }
};

TEST_F(SideTest, StatesAreStopUntilTheLampsSpeakThenFollowTheLastEvent) {
    auto* car = carHead(nullptr, "Car");
    auto* car2 = carHead(nullptr, "Car2");
    auto* ped = peopleHead(nullptr, "People");
    auto* s = side(car, ped);
    s->carSemaphores.push_back(car2);
    attachAll();
    EXPECT_FALSE(s->ForwardMoveState());
    EXPECT_FALSE(s->ArrowMoveState());
    EXPECT_FALSE(s->PeopleMoveState());
    host::AICarController driver;
    // A side whose lamps have sent nothing yet holds a driver just as a red would.
    EXPECT_FALSE(driver.mayPass(*s, false));
    car->ChangeGreen(true);
    car2->ChangeArrow(true);
    ped->ChangeGreen(true);
    EXPECT_TRUE(s->ForwardMoveState() && s->ArrowMoveState() && s->PeopleMoveState());
    // The first car head is still green, but the side keeps one state for all its car heads and
    // not one for each, so this event alone sets it to stop.
    car2->ChangeGreen(false);  // the last event wins
    EXPECT_FALSE(s->ForwardMoveState());
}

TEST_F(SideTest, PedestrianOnTheCrossingGetsRedAtOnceAndKeepsItASecondAfterLeaving) {
    auto* ped = peopleHead(nullptr, "People");
    auto* s = side(nullptr, ped);
    attachAll();
    ped->ChangeGreen(true);
    host::Object* p = body<host::PedestrianWalker>("People");
    auto* walker = p->get<host::PedestrianWalker>();
    // Running with Walk as the state before makes the release visible: at the end the walker must
    // be back at Walk.
    walker->animationState = host::PedestrianAnimationState::Run;
    walker->lastAnimationState = host::PedestrianAnimationState::Walk;
    put(p, 0);
    step(2);  // enter, then the first step inside
    EXPECT_EQ(s->PassersbiesOnCrosswalk(), 1);
    EXPECT_TRUE(walker->INSIDE);
    EXPECT_FALSE(walker->RED);
    // The light changes while the pedestrian is inside; a single step has to pass this on as RED.
    ped->ChangeGreen(false);
    step();
    EXPECT_TRUE(walker->RED);
    put(p, 50);
    // This step notices the exit. The count drops at once, while the flags stay for another
    // second.
    step();
    EXPECT_EQ(s->PassersbiesOnCrosswalk(), 0);
    step(48);  // 0.98 s after leaving
    EXPECT_TRUE(walker->INSIDE && walker->RED);
    // Two more steps make 51 since the body was moved, 1.02 s, so the release has run.
    step(2);
    EXPECT_FALSE(walker->INSIDE);
    EXPECT_FALSE(walker->RED);
    EXPECT_EQ(walker->animationState, host::PedestrianAnimationState::Walk);
}

TEST_F(SideTest, ReenteringWithinTheSecondIsFlaggedAgainAfterThePendingRelease) {
    side(nullptr, nullptr);
    attachAll();
    host::Object* p = body<host::PedestrianWalker>("People");
    auto* walker = p->get<host::PedestrianWalker>();
    put(p, 0);
    step(2);
    put(p, 50);
    // Ten steps are 0.2 s, well within the second, so the release from this exit is still pending
    // when the pedestrian returns.
    step(10);
    put(p, 0);
    step(2);
    EXPECT_TRUE(walker->INSIDE);
    // The release of the first leave still runs once its second is over...
    bool cleared = false;
    // About 12 of the release's 50 steps have gone by, so some 39 remain and 45 are enough. The
    // loop stops at the first step that shows the flag cleared, because the next one sets it
    // again.
    for (int i = 0; i < 45 && !cleared; ++i) {
        step();
        cleared = !walker->INSIDE;
    }
    EXPECT_TRUE(cleared);
    // ...and the next physics step sets the flag again.
    step();
    EXPECT_TRUE(walker->INSIDE);
}

TEST_F(SideTest, APedestrianGoneWithinTheSecondAfterLeavingIsLetGo) {
    auto* s = side(nullptr, nullptr);
    attachAll();
    host::Object* p = body<host::PedestrianWalker>("People");
    put(p, 0);
    step(2);
    put(p, 50);
    step();
    EXPECT_EQ(s->PassersbiesOnCrosswalk(), 0);
    // Destroyed after the exit was counted but before the release is due, so the release must cope
    // with a walker that no longer exists.
    world.destroy(p);
    // 60 steps are 1.2 s, enough to pass the moment of the release.
    step(60);  // the release runs and finds no one to release
    EXPECT_EQ(s->PassersbiesOnCrosswalk(), 0);
}

TEST_F(SideTest, APedestrianWithTwoTaggedCollidersCountsTwice) {
    auto* s = side(nullptr, nullptr);
    attachAll();
    host::Object* p = body<host::PedestrianWalker>("People", 2);
    put(p, 0);
    step();
    // The count goes by colliders, not by bodies: one pedestrian with two tagged parts enters
    // twice and has to leave twice to bring it back to 0.
    EXPECT_EQ(s->PassersbiesOnCrosswalk(), 2);
    put(p, 50);
    step();
    EXPECT_EQ(s->PassersbiesOnCrosswalk(), 0);
}

TEST_F(SideTest, PassersbiesMovingFromATenthOfAMetreASecond) {
    auto* s = side(nullptr, nullptr);
    attachAll();
    EXPECT_FALSE(s->IsPassersbiesMoving());
    host::PedestrianWalker slow, walking;
    // The list is filled directly, without physics. Only the speed of the second walker is
    // changed, so one moving pedestrian is enough for a true answer.
    s->passersbies = {&slow, &walking};
    // The limit itself counts as moving: 0.0999 is still standing, 0.1 is not.
    const std::pair<float, bool> cases[] = {{0, false}, {0.0999f, false}, {0.1f, true}, {1.4f, true}};
    for (auto [speed, moving] : cases) {
        walking.speed = speed;
        EXPECT_EQ(s->IsPassersbiesMoving(), moving) << speed;
    }
    // These walkers live on the stack of this test while the side lives on until the fixture goes,
    // so their pointers must be taken out first.
    s->passersbies.clear();
}

TEST_F(SideTest, CarsAndCyclistsAreMarkedInsideSidesAndJunctionsOnlyWithTheirTagAndAgent) {
    auto* s = side(nullptr, nullptr);
    host::Object* j = child(nullptr, "Junction");
    // The junction stands 20 m from the side, so a body is in only one of the two volumes at a
    // time and each is tested alone.
    j->setPosition({20, 0, 0});
    auto* jc = j->add<host::Collider>();
    jc->size = {6, 2, 6};
    jc->trigger = true;
    j->add<game::OneWaySemaphoreSystem>();
    attachAll();
    host::Object* car = body<host::AICarController>("Car");
    host::Object* bike = body<host::BicycleController>("Bcycle");
    // Of the last two bodies one has the agent without the tag and the other the tag without an
    // agent. The first must stay unmarked, and the second must do no harm although there is
    // nothing to mark.
    host::Object* untaggedCar = body<host::AICarController>("Untagged");
    host::Object* tagOnly = body<void>("Car");
    for (float x : {0.0f, 20.0f}) {
        SCOPED_TRACE(x == 0 ? "side" : "junction");
        for (host::Object* o : {car, bike, untaggedCar, tagOnly}) put(o, x);
        step(2);
        EXPECT_TRUE(car->get<host::AICarController>()->INSIDE);
        EXPECT_TRUE(bike->get<host::BicycleController>()->insideLight);
        EXPECT_FALSE(untaggedCar->get<host::AICarController>()->INSIDE);
        for (host::Object* o : {car, bike, untaggedCar, tagOnly}) put(o, 50);
        step();
        EXPECT_FALSE(car->get<host::AICarController>()->INSIDE);
        EXPECT_FALSE(bike->get<host::BicycleController>()->insideLight);
    }
    // Cars and bicycles have gone through the side, but only pedestrians count as being on the
    // crossing.
    EXPECT_EQ(s->PassersbiesOnCrosswalk(), 0);
}

TEST_F(SideTest, ArrowStateFollowsTheControllerKind) {
    struct Seen {
        // Collected over all frames of a run: whether the arrow was ever on, was on without the
        // green, or ever differed from it.
        bool arrowEver = false, arrowWithoutForward = false, arrowDiffersFromForward = false;
    };
    auto run = [&](game::OneWaySemaphoreSystem* c, game::ViewCarSemaphore* lamp) {
        // The side listens to the same lamp that the controller switches, so what it reports is
        // the controller's real sequence.
        auto* s = side(lamp, nullptr);
        // Short phases let the 120 frames of 0.125 s, 15 s in all, run through every phase of each
        // controller.
        c->yellowTime = c->redTime = 0.25f;
        c->greenTime = c->peopleTime = 0.5f;
        c->flickRate = 0.1f;
        c->maxFlickCount = 1;
        // The cast gives null for the one-way controller, which has neither arrow time nor a
        // second way. The other two kinds are both standard controllers and get these settings.
        if (auto* two = dynamic_cast<game::StandardSemaphoreSystem*>(c)) {
            two->arrowTime = 0.5f;
            two->blockFirstWay = true;
            two->secondWayCarLights = {carHead(nullptr, "Other")};
        }
        c->firstWayCarLights = {lamp};
        attachAll();
        Seen seen;
        for (int i = 0; i < 120; ++i) {
            frames(1);
            seen.arrowEver |= s->ArrowMoveState();
            seen.arrowWithoutForward |= s->ArrowMoveState() && !s->ForwardMoveState();
            seen.arrowDiffersFromForward |= s->ArrowMoveState() != s->ForwardMoveState();
        }
        // Removes the controller, its lamps and the side, and clears the pointer, so that the next
        // kind is built under a new root.
        world.destroy(root);
        root = nullptr;
        frames(1);
        return seen;
    };
    Seen one = run(child(nullptr, "C")->add<game::OneWaySemaphoreSystem>(), carHead(nullptr, "L"));
    EXPECT_FALSE(one.arrowEver);
    Seen together =
        run(child(nullptr, "C")->add<game::TogetherArrowSemaphoreSystem>(), carHead(nullptr, "L"));
    EXPECT_TRUE(together.arrowEver);
    // Here the arrow goes with the green, so the two states must agree in each single frame,
    // flicker included.
    EXPECT_FALSE(together.arrowDiffersFromForward);
    Seen standard = run(child(nullptr, "C")->add<game::StandardSemaphoreSystem>(), carHead(nullptr, "L"));
    EXPECT_TRUE(standard.arrowEver);
    // The standard controller gives the arrow a phase of its own after the greens, so it must be
    // seen without the forward state.
    EXPECT_TRUE(standard.arrowWithoutForward);
}

}  // namespace
}  // namespace traffictest
