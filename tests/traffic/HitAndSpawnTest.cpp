// Pedestrians knocked down by traffic cars, and the traffic spawner.
#include <gtest/gtest.h>

#include <set>

#include "TrafficFixture.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/traffic/Pedestrians.h"
#include "host/traffic/RoadAgent.h"
#include "host/traffic/WaypointContainer.h"
#include "traffic/NPCStats.h"
#include "traffic/TrafficSystem.h"

namespace traffictest {
namespace {

// Tests a car knocking down a pedestrian, and the spawner that puts cars on the roads, on the
// shared fixture's full engine. The hit tests leave the pedestrian at the origin, move a parked
// car onto it, step the engine and follow the body from ragdoll to removal, then look at its
// path's spawn point for a replacement. The spawn tests lay out roads with named markers, give a
// TrafficSystem its models and step across the five-second wait before cars appear. Templates are
// owned by the fixtures, since the spawners refer to them by raw pointer.
class HitTest : public TrafficFixture {
protected:
    HitTest() {
        // A way of two points with its spawn point, and a pedestrian template for it.
        host::Object* path = world.createObject("Path");
        walkPath = path->add<host::WalkPath>();
        host::Object* way = world.createObject("Way", path);
        world.createObject("A", way)->setPosition({-5, 0, 10});
        world.createObject("B", way)->setPosition({5, 0, 10});
        walkPath->ways = {way->add<host::WaypointContainer>()};
        spawn = world.createObject("Spawn", path)->add<host::PedestrianSpawnPoint>();
        spawn->object().setPosition({-5, 0, 10});
        walkPath->spawnPoints = {spawn};
        pedTemplate = world.createDetached("Newcomer");
        pedTemplate->add<host::PedestrianWalker>();
        spawn->pedestrian = pedTemplate.get();
        spawn->walkPath = walkPath;
    }

    // A pedestrian with a root body, a hit box and a limb body.
    game::NPCStats* pedestrian(bool withWalker) {
        host::Object* p = world.createObject("Pedestrian");
        p->setActive(false);  // made once its fields are set
        p->setTag("People");
        p->add<host::Rigidbody>()->setKinematic(true);
        if (withWalker) {
            auto* w = p->add<host::PedestrianWalker>();
            // This is the one link from the pedestrian to the spawn point; without a walker
            // nothing here leads to a replacement.
            w->movePath.walkPath = walkPath;
            p->add<host::Animator>();
            p->add<host::PedestrianAnimation>();
        }
        host::Object* hitBox = world.createObject("HitBox", p);
        hitBox->setTag("People");
        auto* c = hitBox->add<host::Collider>();
        c->shape = host::Collider::Shape::Circle;
        c->radius = 0.4f;
        c->trigger = true;
        host::Object* limb = world.createObject("Limb", p);
        // The limb carries a body but no tag or collider: it counts as a ragdoll element, yet a
        // car cannot hit it.
        limb->add<host::Rigidbody>()->setKinematic(true);
        auto* stats = p->add<game::NPCStats>();
        stats->col = {c};
        stats->boundsMass = 70;
        stats->timeToDestroy = 1;
        p->setActive(true);
        return stats;
    }
    // Parked 40 m off, clear of the pedestrian, so contact begins once a test moves it. The box is
    // 2 m wide: centred on x = 0 it covers -1 to 1, which takes in the whole 0.4 m hit circle.
    host::Object* car(const std::string& tag) {
        host::Object* o = world.createObject(tag);
        o->setTag(tag);
        o->setPosition({40, 0, 0});
        o->add<host::Rigidbody>()->setKinematic(true);
        o->add<host::Collider>()->size = {2, 1.5f, 4};
        return o;
    }
    // Fifty of these frames make a second; the fixture's own frames() steps 0.125 s at a time.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine->frame(0.02f);
    }

    host::WalkPath* walkPath = nullptr;
    host::PedestrianSpawnPoint* spawn = nullptr;
    // Must stay alive while frames run, because the spawn point makes its newcomer from this
    // object.
    std::unique_ptr<host::Object> pedTemplate;
};

TEST_F(HitTest, ACarKnocksThePedestrianDownOnceAndAReplacementIsQueued) {
    game::NPCStats* stats = pedestrian(true);
    // Set after pedestrian() has shown the object, so the creation calls have already run by now.
    stats->destroy = true;
    host::Object* ped = &stats->object();
    ASSERT_EQ(stats->ragdollElements.size(), 2u);  // the root body and the limb
    EXPECT_EQ(stats->rigbody->mass, 70);

    host::Object* first = car("Car");
    first->setPosition({0, 0, 0});
    steps(2);
    ASSERT_TRUE(stats->hit);
    EXPECT_FALSE(stats->passersby->enabled());
    EXPECT_FALSE(stats->anim->enabled());
    EXPECT_FALSE(stats->peopleController->enabled());
    EXPECT_FALSE(ped->findChild("Limb")->get<host::Rigidbody>()->isKinematic());
    // The root body and the hit collider are removed, not just switched off, which leaves the next
    // car no tagged trigger to meet.
    EXPECT_EQ(ped->get<host::Rigidbody>(), nullptr);
    EXPECT_EQ(ped->findChild("HitBox")->get<host::Collider>(), nullptr);

    // A second car on the fallen pedestrian changes nothing.
    host::Object* second = car("Car");
    second->setPosition({0.5f, 0, 0});
    steps(10);
    // Only 12 frames, 0.24 s, have passed since the first car arrived, so it is too early for a
    // replacement.
    EXPECT_EQ(spawn->queued(), 0);
    steps(45);  // one second after the hit
    EXPECT_EQ(world.find("Pedestrian"), nullptr);
    // The newcomer may still be waiting or already be made, so the sum is checked. A second
    // request from the second car would make it 2.
    EXPECT_EQ(spawn->queued() + spawn->spawned(), 1);
    steps(100);
    EXPECT_EQ(spawn->spawned(), 1);
    host::Object* newcomer = world.find("Newcomer");
    ASSERT_NE(newcomer, nullptr);
    // The template's own path was left unset, so this link must have been given to the copy when
    // it was spawned.
    EXPECT_EQ(newcomer->get<host::PedestrianWalker>()->movePath.walkPath, walkPath);
}

// Both cars have the same body and box and stop at the same place, so the tag alone decides which
// one hits.
TEST_F(HitTest, OnlyCarsHitAndAWalkerlessPedestrianIsRemovedWithoutReplacement) {
    game::NPCStats* stats = pedestrian(false);
    stats->destroy = true;
    car("Player")->setPosition({0, 0, 0});
    steps(3);
    EXPECT_FALSE(stats->hit);
    car("Car")->setPosition({0, 0, 0});
    steps(3);
    EXPECT_TRUE(stats->hit);
    steps(60);
    EXPECT_EQ(world.find("Pedestrian"), nullptr);
    EXPECT_EQ(spawn->queued() + spawn->spawned(), 0);
}

class SpawnTest : public TrafficFixture {
protected:
    // Waypoints lie at z = 0, 10 and 20. Markers stand 3 m to the side from z = 7 in steps of 7,
    // so five of them reach z = 35; names may repeat.
    host::Object* road(const std::string& name, const std::vector<std::string>& markers) {
        host::Object* r = world.createObject(name);
        host::Object* points = world.createObject("Waypoints", r);
        for (int i = 0; i < 3; ++i)
            world.createObject("W" + std::to_string(i), points)->setPosition({0, 0, 10.0f * i});
        r->add<host::WaypointContainer>();
        float z = 0;
        for (const auto& m : markers) {
            host::Object* o = world.createObject(m, r);
            o->setPosition({3, 0, z += 7});
            o->setEulerAngles({0, 90, 0});
        }
        return r;
    }
    // The returned pointer stays valid when later templates make the vector grow, since only the
    // owning pointers move.
    host::Object* carTemplate(const std::string& name, bool withDriver) {
        templates.push_back(world.createDetached(name));
        if (withDriver) templates.back()->add<host::TrafficCar>()->maxSpeed = 3;
        return templates.back().get();
    }
    game::TrafficSystem* spawner(std::vector<host::Object*> models) {
        auto* s = world.createObject("Traffic")->add<game::TrafficSystem>();
        s->IaCars = std::move(models);
        return s;
    }
    std::vector<host::TrafficCar*> cars() { return world.findAll<host::TrafficCar>(); }

    std::vector<std::unique_ptr<host::Object>> templates;
};

// A suffix, lower case, an extra digit and a leading space each spoil a name. The one exact match
// is hidden before the first frame, so it must not count either.
TEST_F(SpawnTest, NothingWithoutExactlyNamedShownMarkers) {
    host::Object* r = road("Road", {"TF-01 (1)", "tf-01", "TF-011", " TF-01", "TF-01"});
    r->findChild("TF-01")->setActive(false);
    auto* s = spawner({carTemplate("Car", true)});
    frames(48);  // 6 s
    EXPECT_TRUE(s->tf01.empty());
    EXPECT_TRUE(cars().empty());
}

TEST_F(SpawnTest, TenMarkersGetTenCopiesOfTheThreeModelsAfterFiveSeconds) {
    std::vector<std::string> markers(5, "TF-01");
    road("North", markers);
    road("South", markers);
    auto* s = spawner({carTemplate("Van", true), carTemplate("Sedan", true), carTemplate("Hatch", true)});
    frames(39);  // 4.875 s
    EXPECT_TRUE(cars().empty());
    // 41 frames make 5.125 s, so the cars have to appear between 4.875 s and this point.
    frames(2);
    EXPECT_EQ(s->tf01.size(), 10u);
    const auto spawned = cars();
    ASSERT_EQ(spawned.size(), 10u);
    std::set<std::string> kinds;
    for (auto* c : spawned) kinds.insert(c->object().name());
    for (const auto& k : kinds) EXPECT_TRUE(k == "Van" || k == "Sedan" || k == "Hatch") << k;
    EXPECT_EQ(kinds.size(), 3u);  // every model can be drawn
    for (std::size_t i = 0; i < spawned.size(); ++i) {
        EXPECT_TRUE(spawned[i]->initialised());
        // Pairs car and marker by index, so it relies on findAll returning the cars in the order
        // of tf01.
        EXPECT_EQ(spawned[i]->road, s->tf01[i]->parent()->get<host::WaypointContainer>());
    }
}

TEST_F(SpawnTest, AModelWithoutADriverGetsOneSetUpOnTheMarkersRoad) {
    host::Object* r = road("Road", {"TF-01"});
    spawner({carTemplate("Plain", false)});
    frames(41);
    const auto spawned = cars();
    ASSERT_EQ(spawned.size(), 1u);
    host::TrafficCar* car = spawned[0];
    EXPECT_EQ(car->road, r->get<host::WaypointContainer>());
    // Counting from zero, index 1 is W1 at z = 10, the first point beyond the marker at z = 7.
    EXPECT_EQ(car->waypointIndex, 1);
    EXPECT_TRUE(host::approxEqual(car->object().eulerAngles(), {0, 90, 0}, 0.01f) ||
                car->object().position().z > 7);  // placed on the marker, then off it drives
    EXPECT_EQ(car->object().name(), "Plain");
}

}  // namespace
}  // namespace traffictest
