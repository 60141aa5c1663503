// Physics inside the frame loop: trigger and collision calls reach the components of both
// sides, leave calls are never missed, and bodies move their objects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/Registry.h"
#include "host/World.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsSystem.h"
#include "host/physics/Rigidbody.h"

namespace host {
namespace {

// Logs each enter, exit and hit as one line of text, so a test can compare both the calls and
// their order. Its own object's name comes first, then the other collider's object by name, or for
// a hit by tag. The log pointer is used without a null check, so it has to be set before the first
// frame that can raise a call.
class Recorder : public Component {
    HOST_COMPONENT(Recorder)
public:
    std::vector<std::string>* log = nullptr;
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    // Stays are counted, not logged: one arrives per step and would swamp the exact lists the
    // tests compare.
    void onTriggerStay(Collider& other) override { stays++, (void)other; }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onCollisionEnter(const Collision& c) override { log->push_back(object().name() + " hit " + c.object->tag()); }
    int stays = 0;

private:
    void note(const char* what, Collider& other) {
        log->push_back(object().name() + " " + what + " " + other.object().name());
    }
};

class PhysicsSystemTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the registry and the physics system already exist
    // when the world takes their addresses.
    PhysicsSystemTest() : world(&registry) { world.addSystem(&physics); }

    // A static trigger, 4 m square and 2 m high. Size is the full extent, so at the origin it
    // covers -2 to 2 in x and z and -1 to 1 in y.
    Object* zone(Vec3 at) {
        Object* z = world.createObject("Zone");
        z->setPosition(at);
        auto* c = z->add<Collider>();
        c->size = {4, 2, 4};
        c->trigger = true;
        z->add<Recorder>()->log = &events;
        return z;
    }
    // The collider sits on the child while the Rigidbody and Recorder sit on the root. The same
    // overlap therefore reads "Zone enter Body" from the zone and "Truck enter Zone" from the
    // truck.
    Object* truck(Vec3 at, bool kinematic = false) {
        Object* t = world.createObject("Truck");
        t->setTag("Player");
        t->setPosition(at);
        auto* rb = t->add<Rigidbody>();
        rb->setKinematic(kinematic);
        rb->mass = 2000;
        Object* body = world.createObject("Body", t);
        body->setTag("Player");  // the collider's own object gives the tag the other side sees
        body->add<Collider>()->size = {2, 2, 5};
        t->add<Recorder>()->log = &events;
        return t;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(0.02f);
    }

    Registry registry;
    PhysicsSystem physics;  // outlives the world, whose colliders leave it when they go
    World world;
    std::vector<std::string> events;
};

TEST_F(PhysicsSystemTest, TriggerCallsReachBothSidesAndStayEveryStep) {
    zone({0, 0, 0});
    Object* t = truck({0, 0, 20}, true);
    // At z = 20 the 5 m long body starts at 17.5, well clear of the zone's edge at 2.
    frames(2);
    EXPECT_TRUE(events.empty());
    t->setPosition({0, 0, 1});
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Zone enter Body", "Truck enter Zone"}));
    frames(5);
    // Six frames have run inside the zone but only five stays are counted: the step that reports
    // the enter does not report a stay as well.
    EXPECT_EQ(world.find("Zone")->get<Recorder>()->stays, 5);
    events.clear();
    t->setPosition({0, 0, 30});
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Zone exit Body", "Truck exit Zone"}));
}

// Only the zone's side is checked, because the truck's own recorder may be hidden or gone by the
// time the exit is reported.
TEST_F(PhysicsSystemTest, HidingDestroyingOrSwitchingOffInsideGivesTheZoneItsLeaveCall) {
    struct Case {
        const char* name;
        void (*leave)(World&, Object&);
    };
    const Case cases[] = {
        {"hide", [](World&, Object& t) { t.setActive(false); }},
        {"destroy", [](World& w, Object& t) { w.destroy(&t); }},
        {"collider off", [](World&, Object& t) { t.findChild("Body")->get<Collider>()->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        zone({0, 0, 0});
        Object* t = truck({0, 0, 0}, true);
        frames(2);
        ASSERT_FALSE(events.empty());
        events.clear();
        c.leave(world, *t);
        // Two frames, so that an exit repeated on the following step would show up in the count.
        frames(2);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "Zone exit Body");
        EXPECT_EQ(std::count(events.begin(), events.end(), "Zone exit Body"), 1);
        // Empties the scene so the next case starts without this one's zone and truck.
        world.clearScene();
    }
}

TEST_F(PhysicsSystemTest, CollidersAndBodiesSwitchedOnAndOffKeepTheirPlaces) {
    zone({0, 0, 0});
    std::vector<Collider*> cones;
    for (const char* name : {"A", "B", "C"}) {
        Object* cone = world.createObject(name);
        cones.push_back(cone->add<Collider>());
    }
    cones[1]->setEnabled(false);  // off again before it was ever added
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Zone enter A", "Zone enter C"}));
    events.clear();
    // Only B may report here. A second enter from A or C would mean that adding one collider had
    // disturbed the others.
    cones[1]->setEnabled(true);
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Zone enter B"}));

    // A body switched off leaves its collider behind as static geometry; switched on again,
    // the collider rides on it once more.
    Object* t = truck({0, 0, 0}, true);
    frames(1);
    events.clear();
    // Changing what the collider rides on counts as leaving and entering again in the same frame,
    // with the exits reported before the enters.
    t->get<Rigidbody>()->setEnabled(false);
    frames(1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"Zone exit Body", "Truck exit Zone", "Zone enter Body", "Truck enter Zone"}));
    t->get<Rigidbody>()->setEnabled(true);
    t->get<Rigidbody>()->setKinematic(false);
    frames(1);
    t->get<Rigidbody>()->setVelocity({0, 0, 20});
    events.clear();
    // Unhindered, 20 frames of 0.02 s at 20 m/s cover 8 m. The truck's rear is 2.5 m behind its
    // centre, so it clears the zone's edge once z passes 4.5.
    frames(20);
    EXPECT_GT(t->position().z, 5.0f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Zone exit Body"), 1);

    // A trigger that goes tells the bodies inside it that they left.
    t->setPosition({0, 0, 0});
    frames(1);
    events.clear();
    world.destroy(world.find("Zone"));
    frames(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Truck exit Zone"), 1);
    world.destroy(t);
    frames(1);
    EXPECT_TRUE(physics.inside(*cones[0]).empty());
}

TEST_F(PhysicsSystemTest, StaticCollidersMoveOntoTheFirstBodyOfTheirObjectOnce) {
    zone({0, 0, 0});
    Object* crane = world.createObject("Crane");
    world.createObject("Hook", crane)->add<Collider>();
    for (int k = 0; k < 50; ++k) crane->add<Collider>()->size = {0.5f, 1, 0.5f};
    frames(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Zone enter Hook"), 1);
    events.clear();
    // Bodies after the first find nothing left to take.
    std::vector<Rigidbody*> bodies;
    // The first body takes over the hook and the crane's 50 colliders, each showing one exit. If a
    // later body took them again, the counts below would rise.
    for (int k = 0; k < 3; ++k) bodies.push_back(crane->add<Rigidbody>());
    frames(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Zone exit Hook"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Zone enter Hook"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Zone exit Crane"), 50);
    events.clear();
    bodies[0]->setVelocity({0, 0, 50});
    frames(10);
    EXPECT_GT(crane->position().z, 5.0f);
    // The zone seeing the crane leave shows that the colliders travel with the first body and were
    // not left behind as static geometry.
    EXPECT_EQ(events.back(), "Zone exit Crane");
}

TEST_F(PhysicsSystemTest, ObjectsFarOffOrNotFiniteAreNotFiledAtTheOrigin) {
    zone({0, 0, 0});
    const float far[] = {1e30f, std::numeric_limits<float>::infinity(), std::nanf("")};
    for (float x : far) {
        Object* cone = world.createObject("Cone");
        cone->setPosition({x, 0, 0});
        cone->add<Collider>();
        // Cone and truck share one spot and the truck records hits, so an empty log also means no
        // contact was reported between them.
        Object* t = truck({x, 0, 0});
        frames(3);
        world.destroy(cone);
        world.destroy(t);
    }
    frames(1);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(events.empty()) << events.front();
}

TEST_F(PhysicsSystemTest, DynamicBodyMovesItsObjectAndHitsAParkedCarOnce) {
    Object* parked = world.createObject("Parked");
    parked->setTag("Car");
    parked->setPosition({0, 0, 10});
    parked->add<Collider>()->size = {2, 2, 4};
    parked->add<Recorder>()->log = &events;
    Object* t = truck({0, 0, 0});
    frames(1);
    t->get<Rigidbody>()->setVelocity({0, 0, 10});
    // 1.2 s at 10 m/s would carry the truck 12 m. The car's near face is at 8 and the truck's nose
    // is 2.5 m ahead of its centre, so it has to stop near z = 5.5.
    frames(60);
    EXPECT_GT(t->position().z, 2.0f);
    EXPECT_LT(t->position().z, 10.0f - 2.0f - 2.5f + 0.05f);  // stopped against the car, not through it
    // The two stay pressed together for many steps, yet each side gets a single call, naming the
    // other by its tag.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Parked hit Player"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Truck hit Car"), 1);
}

TEST_F(PhysicsSystemTest, SwitchingToKinematicStopsTheBodyAtOnce) {
    Object* t = truck({0, 0, 0});
    frames(1);
    auto* rb = t->get<Rigidbody>();
    rb->setVelocity({0, 0, 5});
    frames(10);
    const float z = t->position().z;
    EXPECT_GT(z, 0.5f);
    rb->setKinematic(true);
    // Read before another frame runs: the switch itself must clear the velocity, not the next
    // step.
    EXPECT_EQ(rb->velocity().z, 0.0f);
    frames(10);
    EXPECT_FLOAT_EQ(t->position().z, z);
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// A part that turns or slides on its vehicle (a digger's bucket) carries its collider with
// it, keeps its contacts, and never collides with the vehicle it belongs to.
TEST_F(PhysicsSystemTest, ColliderOnAMovingPartFollowsItOnItsBody) {
    Object* t = truck({0, 0, 0});
    Object* arm = world.createObject("Arm", t);
    Object* bucket = world.createObject("Bucket", arm);
    // Relative to the arm, so the bucket starts at z = 4 and reaches z = 10, the middle of the
    // zone, once the arm moves to 6.
    bucket->setLocalPosition({0, 0.5f, 4});
    bucket->add<Collider>()->size = {1, 1, 1};
    Object* z = zone({0, 0, 10});
    frames(2);
    ASSERT_TRUE(events.empty());

    // The arm swings the bucket 6 m ahead: it reaches the zone while the truck stands still.
    arm->setLocalPosition({0, 0, 6});
    frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"Zone enter Bucket", "Truck enter Zone"}));
    EXPECT_TRUE(approxEqual(t->position(), {0, 0, 0}, 1e-3f)) << "the bucket pushed its own truck";

    // Lifted above the zone's height range it leaves it.
    events.clear();
    // The bucket now spans 3 to 4 in height while the zone ends at 1, so only the height separates
    // them.
    arm->setLocalPosition({0, 3, 6});
    frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"Zone exit Bucket", "Truck exit Zone"}));
    (void)z;
}

TEST_F(PhysicsSystemTest, AMovingPartPushesALightBodyOutOfItsWay) {
    Object* t = truck({0, 0, 0});
    t->get<Rigidbody>()->mass = 8000;
    Object* arm = world.createObject("Arm", t);
    arm->setLocalPosition({0, 0.5f, 3});
    arm->add<Collider>()->size = {2, 1, 0.5f};
    Object* crate = world.createObject("Crate");
    crate->setPosition({0, 0.5f, 4.5f});
    crate->add<Rigidbody>()->mass = 40;
    crate->add<Collider>()->size = {1, 1, 1};
    frames(2);
    for (int i = 0; i < 20; ++i) {
        // The arm is placed 0.1 m further each frame and has no body of its own. Its front face
        // goes from 3.25 to 5.25 and meets the crate's near face, at 4, on the way.
        arm->setLocalPosition({0, 0.5f, 3 + 0.1f * static_cast<float>(i + 1)});
        frames(1);
    }
    // A crate resting against the face would have its centre at 5.75, so 5.6 leaves a little room
    // for overlap.
    EXPECT_GT(crate->position().z, 5.6f);  // the arm's face is at 5.25
    // The truck outweighs the crate 200 to 1, so pushing it must hardly move the truck.
    EXPECT_LT(std::fabs(t->position().z), 0.05f);
}

}  // namespace
}  // namespace host
