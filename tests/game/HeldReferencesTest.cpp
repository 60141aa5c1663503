// References the game's components keep outside their registered fields: when what they
// refer to is destroyed under them, they let go of it and carry on, without reaching freed
// memory (this file is the point of running under the address checker).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "decor/LightShafts.h"
#include "economy/DemoSceneController.h"
#include "economy/FuelStation.h"
#include "economy/sos.h"
#include "economy/yardim.h"
#include "equipment/Cabin.h"
#include "equipment/EquipmentPanel.h"
#include "equipment/RearArron.h"
#include "game/GameSetup.h"
#include "garage/PartFitting.h"
#include "garage/PartSelection.h"
#include "garage/T_Shop.h"
#include "host/Engine.h"
#include "host/Input.h"
#include "host/Log.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/Mesh.h"
#include "host/scenario/RouteDriver.h"
#include "host/traffic/TrafficIndex.h"
#include "host/vehicle/DrivingControls.h"
#include "host/vehicle/VehicleController.h"
#include "missions/CollisionItemCar.h"
#include "missions/ParkingManager.h"
#include "support/CallByName.h"

namespace {

using host::Object;

// Each test builds a small scene in which one component or helper keeps a pointer to something
// else, destroys that target through the world, then drives the holder on by calls and further
// frames. Most holders share one shape and run from a table of cases. The panels that hide
// children, the traffic index and the route driver have tests of their own, because their
// references are taken or dropped differently. A dangling pointer shows up either as a failed
// expectation or as a memory error under the address checker, so the frames run after the
// destruction matter as much as the checks.
constexpr float kDt = 0.125f;

// A game engine with an empty scene.
struct Held {
    // The log is one shared instance, so echo is switched off for the life of this fixture and the
    // destructor turns it on again for whatever test runs next.
    Held() : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)) {
        host::Log::instance().setEcho(false);
    }
    ~Held() { host::Log::instance().setEcho(true); }

    host::World& world() { return engine->world; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(kDt);
    }
    // Runs an operation by its name through the engine's registry, which lets a case use a holder
    // without a direct C++ call; operations that take no argument get the none value.
    void call(host::Component& c, const std::string& op, const host::Value& arg = host::Value::none()) {
        callByName(engine->registry, c, op, arg);
    }
    // A driveable vehicle tagged "Player" with its body and a collider on a child.
    host::VehicleController* vehicle(const std::string& name) {
        Object* o = world().createObject(name);
        o->setTag("Player");
        o->add<host::Rigidbody>();
        auto* v = o->add<host::VehicleController>();
        world().createObject("Body", o)->add<host::Collider>();
        return v;
    }

    std::unique_ptr<host::Engine> engine;
};

using Step = std::function<void()>;
// The destruction of the holder's target, then what uses the holder again, with its checks.
using Steps = std::pair<Step, Step>;

// The shape most holders share: the holder takes its reference, the target goes, and the
// holder is used again.
struct HolderCase {
    const char* holder;
    // Runs the set-up and its first checks at once and returns the two later steps unrun. Those
    // steps capture the fixture by reference and scene objects by raw pointer, so the fixture must
    // outlive them.
    std::function<Steps(Held&)> build;  // the holder, its reference taken
};

// Only describes the cases; no scene exists until a case's build is called, so each one gets a
// fresh engine and cannot disturb the next.
std::vector<HolderCase> holderCases() {
    return {
        {"yardim's vehicle inside",
         [](Held& h) {
             // Some money has to be there first, or the later check that nothing was charged could
             // not tell a charge from an empty purse.
             h.engine->prefs->setInt(host::keys::kTotalMoneyKey, 1000);
             auto* point = h.world().createObject("Help")->add<game::yardim>();
             host::VehicleController* v = h.vehicle("Truck");
             h.frames(1);
             // The trigger is entered by hand with the Body child's collider, while the vehicle
             // expected below is the controller on its parent.
             point->onTriggerEnter(*v->object().getInChildren<host::Collider>().front());
             EXPECT_EQ(point->targetVehicle(), v);
             return Steps{[&h, v] { h.world().destroy(&v->object()); },
                          [&h, point] {
                              EXPECT_EQ(point->targetVehicle(), nullptr);
                              h.call(*point, "fuelbir");
                              // Nothing to pour the fuel into: nothing is charged.
                              EXPECT_EQ(h.engine->prefs->getInt(host::keys::kTotalMoneyKey), 1000);
                          }};
         }},
        {"sos's vehicle filled last",
         [](Held& h) {
             auto* helper = h.world().createObject("SOS")->add<game::sos>();
             host::VehicleController* v = h.vehicle("Truck");
             h.frames(1);
             h.call(*helper, "doldur");
             EXPECT_EQ(helper->arackontrol(), v);
             return Steps{[&h, v] { h.world().destroy(&v->object()); },
                          [&h, helper] {
                              EXPECT_EQ(helper->arackontrol(), nullptr);
                              // The same call that took the reference now runs with no vehicle
                              // left in the scene to find.
                              h.call(*helper, "doldur");
                              h.call(*helper, "ac");
                          }};
         }},
        {"a part row's shop",
         [](Held& h) {
             auto* shop = h.world().createObject("Shop")->add<game::T_Shop>();
             // Two prices for two exhausts: index 1, selected later, costs 100 in this shop, so
             // selecting it would normally involve the shop.
             shop->exhaustPrice = {0, 100};
             shop->shopWindow = h.world().createObject("Window");
             auto* fitting = h.world().createObject("Truck")->add<game::T_Exhaust>();
             fitting->Exhausts = {h.world().createObject("E0"), h.world().createObject("E1")};
             // The row is handed neither the shop nor the fitting, so it has to find both by
             // itself; the frame below runs while the shop still exists.
             auto* row = h.world().createObject("Row")->add<game::T_ExhaustSelection>();
             h.frames(1);
             return Steps{[&h, shop] { h.world().destroy(&shop->object()); },
                          [&h, row, fitting] {
                              h.call(*row, "UpdateLocks");
                              h.call(*row, "SelectExhaust", host::Value::ofInt(1));
                              // The item is still shown on the vehicle; there is no shop to sell it.
                              EXPECT_TRUE(fitting->Exhausts[1]->activeSelf());
                          }};
         }},
        {"the cabin's door sound",
         [](Held& h) {
             Object* o = h.world().createObject("Cabin");
             auto* sound = o->add<host::AudioSource>();
             auto* cabin = o->add<game::Cabin>();
             // Only the sound component is destroyed. The cabin and its object stay, so a check
             // that the object is still alive would not be enough.
             return Steps{[&h, sound] { h.world().destroy(sound); },
                          [&h, cabin] {
                              h.call(*cabin, "kapilar");
                              h.frames(1);
                              EXPECT_FALSE(cabin->leftDoorShut());  // the doors still open, silently
                          }};
         }},
        {"the level's own sound",
         [](Held& h) {
             auto* manager = h.world().createObject("Manager")->add<game::ParkingManager>();
             // The test adds no audio source, so this one came with the manager. It is looked up
             // when the step runs, not when the case is built.
             return Steps{[&h, manager] { h.world().destroy(manager->object().get<host::AudioSource>()); },
                          [&h, manager] {
                              h.call(*manager, "TimeFailed");
                              // The manager being disabled shows that the failure ran on past the
                              // missing sound instead of stopping at it.
                              EXPECT_FALSE(manager->enabled());
                          }};
         }},
        {"a light shaft's beams",
         [](Held& h) {
             h.engine->prefs->setInt(host::keys::kShaft, 3);
             auto* shafts = h.world().createObject("Shafts")->add<game::LightShafts>();
             shafts->beams = 3;
             shafts->mesh = h.engine->assets.get<host::Mesh>("mesh", "cone");
             // The beams are read inside the step, after the test has run two frames, and not
             // while the case is being built.
             return Steps{[&h, shafts] { h.world().destroy(shafts->beamObjects().front()); },
                          [&h, shafts] {
                              // Three beams less the destroyed one leaves two. This also keeps the
                              // loop below from passing merely because the list is empty.
                              EXPECT_EQ(shafts->beamObjects().size(), 2u);
                              h.engine->prefs->setInt(host::keys::kShaft, 0);
                              h.frames(1);
                              for (Object* b : shafts->beamObjects()) EXPECT_FALSE(b->activeSelf());
                          }};
         }},
        {"an accident notice's fuel station",
         [](Held& h) {
             Object* m = h.world().createObject("Manager");
             m->setTag("Manager");
             auto* manager = m->add<game::ParkingManager>();
             auto* station = h.world().createObject("Station")->add<game::FuelStation>();
             manager->yakit = station;
             auto* car = h.world().createObject("Parked")->add<game::CollisionItemCar>();
             h.frames(1);
             host::Collision hit;
             hit.object = &h.vehicle("Truck")->object();
             car->onCollisionEnter(hit);
             // Checked before anything is destroyed, to prove that the accident was counted and a
             // notice is under way.
             EXPECT_EQ(manager->CollisionCount, 1);
             // The notice closes two seconds later, on a station that has gone by then.
             return Steps{[&h, station] { h.world().destroy(&station->object()); },
                          [manager] { EXPECT_EQ(manager->CollisionCount, 1); }};
         }},
        {"the gift screen's present",
         [](Held& h) {
             Object* present = h.world().createObject("Present");
             present->setActive(false);
             auto* screen = h.world().createObject("Gift")->add<game::DemoSceneController>();
             screen->presentCube = present;
             h.frames(1);
             h.call(*screen, "AnimateGiftPicking", host::Value::ofInt(20));
             // The original was created at the scene's root, so a child of this name under the
             // screen is one the screen put there itself.
             Object* shown = screen->object().findChild("Present");
             EXPECT_NE(shown, nullptr);
             // Something else takes the present away before the screen does.
             return Steps{[&h, shown] { h.world().destroy(shown); },
                          [screen] { EXPECT_EQ(screen->object().findChild("Present"), nullptr); }};
         }},
    };
}

// Every case goes through the same order: build, two frames, destroy, one frame, use again, twenty
// frames. The single frame after the destruction makes the holder do its per-frame work without
// its target before it is called directly.
TEST(HeldReferences, GameComponentsLetGoOfATargetDestroyedUnderThem) {
    for (const HolderCase& c : holderCases()) {
        SCOPED_TRACE(c.holder);
        Held h;
        auto [destroyTarget, useAgain] = c.build(h);
        h.frames(2);
        destroyTarget();
        h.frames(1);
        useAgain();
        // Twenty frames of 0.125 s make 2.5 s, long enough for work started earlier, such as the
        // two-second accident notice, to come due with its target gone.
        h.frames(20);
    }
}

// The panels that hide their children and bring them back later: a child destroyed
// meanwhile is skipped, and one made since (perhaps where the old one was) is left alone.
TEST(HeldReferences, PutAwayChildrenThatGoAreNotBroughtBack) {
    struct Case {
        const char* panel;
        std::function<Object*(Held&)> make;  // the panel, its children put away
        std::function<void(Held&, Object*)> bringBack;
    };
    const Case cases[] = {
        {"driving controls",
         [](Held& h) {
             Object* panel = h.world().createObject("Controls");
             panel->add<host::DrivingControls>();
             for (const char* name : {"Left", "Right", "Gas"}) h.world().createObject(name, panel);
             h.engine->input->setOnScreenControls(false);
             return panel;
         },
         [](Held& h, Object*) { h.engine->input->setOnScreenControls(true); }},
        {"equipment panel",
         [](Held& h) {
             Object* panel = h.world().createObject("Equipment");
             auto* equipment = panel->add<game::EquipmentPanel>();
             Object* digger = h.world().createObject("Digger");
             digger->add<game::RearArron>();
             equipment->vehicle = digger;
             digger->setActive(false);  // no equipped vehicle: the buttons are put away
             for (const char* name : {"Arm", "Bucket", "Legs"}) h.world().createObject(name, panel);
             return panel;
         },
         [](Held& h, Object*) { h.world().find("Digger")->setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Held fresh;
        Object* panel = c.make(fresh);
        fresh.frames(2);
        // Without this the test could pass on a panel that never hid anything, since the survivors
        // would be active all along.
        ASSERT_FALSE(panel->child(0)->activeSelf());
        fresh.world().destroy(panel->child(0));
        fresh.frames(1);
        Object* newcomer = fresh.world().createObject("Newcomer", panel);
        // Hidden by the test and not by the panel, so if it becomes active, the panel has woken
        // something it did not put away.
        newcomer->setActive(false);
        c.bringBack(fresh, panel);
        fresh.frames(2);
        EXPECT_FALSE(newcomer->activeSelf()) << "not one of those put away";
        // Three less one plus the newcomer is three. The survivors have moved up to places 0 and
        // 1, which the next two lines read, so a wrong count stops the test here.
        ASSERT_EQ(panel->childCount(), 3u);
        EXPECT_TRUE(panel->child(0)->activeSelf());
        EXPECT_TRUE(panel->child(1)->activeSelf());
    }
}

TEST(HeldReferences, TheTrafficIndexForgetsAPlayerClearedBetweenFrames) {
    Held h;
    auto world = [&h]() -> host::World& { return h.world(); };
    auto frames = [&h](int n) { h.frames(n); };
    std::shared_ptr<host::TrafficIndex> index = host::TrafficIndex::of(world());
    Object* player = world().createObject("Truck");
    player->setTag("Player");
    frames(1);
    // Asking once while the truck exists gives the index an answer it could wrongly keep.
    EXPECT_EQ(index->player(), player);
    // A scene switched outside the frame loop (a script's scene command): same frame number.
    world().clearScene();
    // No frame has run since the last question, so an answer refreshed only once per frame would
    // still point at the cleared truck.
    EXPECT_EQ(index->player(), nullptr);
}

// Runs twice, once losing only the rigid body and once the whole vehicle, because a driver that
// checks the vehicle alone could still reach a freed body.
TEST(HeldReferences, TheRouteDriverLetsGoOfAVehicleOrBodyThatGoes) {
    for (bool wholeVehicle : {false, true}) {
        SCOPED_TRACE(wholeVehicle ? "vehicle" : "body");
        Held fresh;
        host::VehicleController* v = fresh.vehicle("Truck");
        v->engineRunning = true;
        host::RouteDriver driver(fresh.world(), *fresh.engine->input, *v,
                                 {{"P1", {0, 0, 30}}, {"P2", {0, 0, 60}}});
        // Eight steps of 0.125 s are one second of driving, so the driver has really used the
        // vehicle and its body before either goes.
        for (int i = 0; i < 8; ++i) {
            driver.control(kDt);
            fresh.frames(1);
        }
        if (wholeVehicle)
            fresh.world().destroy(&v->object());
        else
            fresh.world().destroy(v->object().get<host::Rigidbody>());
        fresh.frames(1);
        for (int i = 0; i < 8; ++i) {
            driver.control(kDt);
            fresh.frames(1);
        }
        // Losing the body must not make the driver drop the vehicle, which is still alive; only
        // the vehicle's own destruction clears the pointer.
        EXPECT_EQ(driver.vehicle(), wholeVehicle ? nullptr : v);
        EXPECT_FALSE(driver.progress().empty());
        // A lost vehicle must not pass for an arrival: the route still counts as unfinished.
        EXPECT_FALSE(driver.finished());
    }
}

}  // namespace
