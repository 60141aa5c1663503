/*
 * Runs a small object world frame by frame and checks which component calls arrive, in what order,
 * and what is left afterwards. Probes write each lifecycle call into a journal and can run a hook
 * at that moment, which lets a test destroy, clear or create things in the middle of a frame.
 * Tests empty the journal between steps, so each comparison covers only the calls since the last
 * one. Coroutines with a witness in their frame show when sequences are stopped and freed. The
 * later fixtures build a fixed tree for lookups and a hidden template for copying. Journals must
 * outlive their worlds, because destroying a world still makes calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/Event.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/Registry.h"
#include "host/Sequence.h"
#include "host/World.h"

namespace {

using host::Component;
using host::Object;
using host::Sequence;
using host::Vec3;
using host::World;
namespace wait = host::wait;

using Journal = std::vector<std::string>;

// Writes every lifecycle call it gets as "label.call" and then runs the hook set for that call.
class Probe : public Component {
    HOST_COMPONENT(Probe)
public:
    Probe() = default;
    Probe(Journal* j, std::string l) : journal(j), label(std::move(l)) {}

    // Not owned. With null the probe writes nothing but still runs its hooks.
    Journal* journal = nullptr;
    std::string label;
    // Keyed by the bare call name that note() gets, such as "update", without the label.
    std::map<std::string, std::function<void()>> hooks;

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

    void note(const std::string& call) {
        // The line is written before the hook runs, so calls set off by the hook come after it in
        // the journal.
        if (journal) journal->push_back(label + "." + call);
        auto it = hooks.find(call);
        if (it == hooks.end()) return;
        // A copy: the hook may destroy this component.
        auto fn = it->second;
        fn();
    }
};

// Carries an id, so that lookup results can be compared as plain text.
class Marker : public Component {
    HOST_COMPONENT(Marker)
public:
    Marker() = default;
    explicit Marker(std::string i) : id(std::move(i)) {}
    std::string id;
};

// Has no data; the lookup tests only need a second component type.
class Truck : public Component {
    HOST_COMPONENT(Truck)
};

// Sets a flag when the coroutine frame holding it is destroyed.
struct Witness {
    // Points to a flag of the test, which has to outlive the coroutine.
    bool* destroyed;
    ~Witness() { *destroyed = true; }
};

// Never finishes by itself, so localsGone turns true only when the frame is destroyed from
// outside. The counter goes up once for each frame in which the sequence is resumed.
Sequence countFrames(int* counter, bool* localsGone) {
    Witness w{localsGone};
    for (;;) {
        co_await wait::frame();
        ++*counter;
    }
}

// The target may own this very coroutine. That works because destroy() waits for the end of the
// frame, so the coroutine is not freed while it is running.
Sequence destroyComponentNextFrame(World* world, Component* target) {
    co_await wait::frame();
    world->destroy(target);
}

Sequence destroyObjectNextFrame(World* world, Object* target) {
    co_await wait::frame();
    world->destroy(target);
}

// The calls of one label, in order.
Journal callsOf(const Journal& journal, const std::string& label) {
    Journal out;
    // The dot is part of the comparison, so "prop1" matches "prop1.awake" but not "prop10.awake".
    // The same length is then cut off, which leaves "awake".
    for (auto& line : journal)
        if (line.compare(0, label.size() + 1, label + ".") == 0) out.push_back(line.substr(label.size() + 1));
    return out;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the whole process, so each test starts with it emptied.
        host::Log::instance().setEcho(false);
        host::Log::instance().clear();
    }
    Probe* probe(Object* o, const std::string& label) { return o->add<Probe>(&journal, label); }
    // Returns the lines so far and leaves the journal empty, so the next call sees only what came
    // in between.
    Journal take() {
        Journal out;
        out.swap(journal);
        return out;
    }

    Journal journal;  // before the world: its destruction calls still write here
    World world;
};

// --- lifecycle ---

TEST_F(WorldTest, LifecycleRunsInTheHostsOrder) {
    Object* truck = world.createObject("truck");
    Probe* p = probe(truck, "p");
    EXPECT_EQ(take(), (Journal{"p.awake", "p.onEnable"})) << "creation calls come at once";

    // The tests pass 0.02 for each frame and expect exactly one fixedUpdate from it. Another step
    // length could change that count and break the exact lists.
    world.frame(0.02f);
    EXPECT_EQ(take(), (Journal{"p.start", "p.fixedUpdate", "p.update", "p.lateUpdate"}));
    world.frame(0.02f);
    EXPECT_EQ(take(), (Journal{"p.fixedUpdate", "p.update", "p.lateUpdate"})) << "start only once";

    // Destroys the object while its own update is still running; the calls that end it must wait.
    p->hooks["update"] = [&] { world.destroy(truck); };
    world.frame(0.02f);
    Journal last = take();
    // The frame may still make its other calls after the request, so only the last two lines are
    // compared.
    ASSERT_GE(last.size(), 2u);
    EXPECT_EQ((Journal{last.end() - 2, last.end()}), (Journal{"p.onDisable", "p.onDestroy"}));
    world.frame(0.02f);
    EXPECT_TRUE(take().empty());
}

TEST_F(WorldTest, AttachingATreeMakesItsCreationCallsOnceTheWholeTreeIsInPlace) {
    auto tree = world.createDetached("trailer");
    auto axleOwned = world.createDetached("axle");
    // Taken before the owning pointer is moved away, which leaves axleOwned empty.
    Object* axle = axleOwned.get();
    bool rootSawAxle = false;
    Probe* top = tree->add<Probe>(&journal, "trailer");
    // Runs inside the root's awake and looks the child up through the world. It finds the axle
    // only if the tree was linked in before any creation call was made.
    top->hooks["awake"] = [&] { rootSawAxle = world.find("trailer/axle") == axle; };
    axle->add<Probe>(&journal, "axle");
    // Building inside a detached tree is how scene loading puts a scene together.
    world.attach(std::move(axleOwned), tree.get());
    EXPECT_TRUE(take().empty()) << "nothing is live before the tree is attached";
    EXPECT_FALSE(axle->activeInHierarchy());

    world.attach(std::move(tree));
    // Each component gets both of its creation calls before the next one gets its first, and
    // parents come before children.
    EXPECT_EQ(take(), (Journal{"trailer.awake", "trailer.onEnable", "axle.awake", "axle.onEnable"}));
    EXPECT_TRUE(rootSawAxle);
    EXPECT_TRUE(axle->activeInHierarchy());
    world.frame(0.02f);
    EXPECT_EQ(callsOf(take(), "axle"), (Journal{"start", "fixedUpdate", "update", "lateUpdate"}));
}

TEST_F(WorldTest, ComponentOnAHiddenObjectWakesWhenTheObjectIsFirstShown) {
    Object* menu = world.createObject("menu");
    menu->setActive(false);
    // Added while the object is hidden, so even awake has to wait.
    probe(menu, "m");
    world.frame(0.02f);
    EXPECT_TRUE(take().empty());

    menu->setActive(true);
    EXPECT_EQ(take(), (Journal{"m.awake", "m.onEnable"}));
    world.frame(0.02f);
    EXPECT_EQ(take(), (Journal{"m.start", "m.fixedUpdate", "m.update", "m.lateUpdate"}));

    menu->setActive(false);
    EXPECT_EQ(take(), (Journal{"m.onDisable"}));
    world.frame(0.02f);
    EXPECT_TRUE(take().empty());
    // Showing it again brings back onEnable only, as awake and start belong to the first showing.
    menu->setActive(true);
    world.frame(0.02f);
    EXPECT_EQ(take(), (Journal{"m.onEnable", "m.fixedUpdate", "m.update", "m.lateUpdate"}))
        << "no second creation or start call";
}

TEST_F(WorldTest, ComponentBelowAHiddenParentWakesWhenTheParentIsShown) {
    Object* panel = world.createObject("panel");
    panel->setActive(false);
    Object* button = world.createObject("button", panel);
    probe(button, "b");
    button->setActive(true);  // its own flag is already on; the parent still hides it
    EXPECT_TRUE(take().empty());
    panel->setActive(true);
    EXPECT_EQ(take(), (Journal{"b.awake", "b.onEnable"}));
}

TEST_F(WorldTest, ShownInTheHierarchyOnlyWhenItAndAllItsParentsAreShown) {
    Object* grand = world.createObject("grand");
    Object* parent = world.createObject("parent", grand);
    Object* leaf = world.createObject("leaf", parent);
    // Goes through all eight combinations of the three flags. With bits = 5 the grandparent and
    // the leaf are on and the parent is off, so the leaf is hidden although its own flag is set.
    for (int bits = 0; bits < 8; ++bits) {
        const bool g = bits & 1, p = bits & 2, l = bits & 4;
        grand->setActive(g);
        parent->setActive(p);
        leaf->setActive(l);
        EXPECT_EQ(leaf->activeInHierarchy(), g && p && l) << g << p << l;
        EXPECT_EQ(parent->activeInHierarchy(), g && p) << g << p << l;
        // An object's own flag must not change when a parent is hidden.
        EXPECT_EQ(leaf->activeSelf(), l);
    }
}

TEST_F(WorldTest, SwitchedOffComponentGetsNoFrameCallsButItsSequencesGoOn) {
    Object* o = world.createObject("o");
    Probe* p = probe(o, "p");
    int frames = 0;
    bool gone = false;
    p->startSequence(countFrames(&frames, &gone));
    world.frame(0.02f);
    take();

    p->setEnabled(false);
    EXPECT_EQ(take(), (Journal{"p.onDisable"}));
    EXPECT_FALSE(p->isActiveAndEnabled());
    world.frame(0.02f);
    world.frame(0.02f);
    EXPECT_TRUE(take().empty()) << "no frame, after-frame or physics calls while off";
    // One frame before the switch and two after it: the sequence keeps running while the component
    // is off. Hiding the object would stop it.
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(gone);

    p->setEnabled(true);
    world.frame(0.02f);
    EXPECT_EQ(take(), (Journal{"p.onEnable", "p.fixedUpdate", "p.update", "p.lateUpdate"}));
}

TEST_F(WorldTest, SwitchingOnAComponentThatNeverStartedGivesItsStart) {
    Object* o = world.createObject("o");
    o->setActive(false);
    Probe* p = probe(o, "p");
    // Switched off before it was ever shown, so awake and onEnable, which usually come together,
    // have to separate.
    p->setEnabled(false);
    o->setActive(true);
    EXPECT_EQ(take(), (Journal{"p.awake"})) << "creation happens even when switched off";
    world.frame(0.02f);
    EXPECT_TRUE(take().empty());

    p->setEnabled(true);
    EXPECT_EQ(take(), (Journal{"p.onEnable"}));
    world.frame(0.02f);
    // The start call was held back, not lost, and comes in the first frame after switching on.
    EXPECT_EQ(take(), (Journal{"p.start", "p.fixedUpdate", "p.update", "p.lateUpdate"}));
}

TEST_F(WorldTest, HidingAnObjectStopsTheSequencesOnItAndBelowForGood) {
    Object* parent = world.createObject("parent");
    Object* child = world.createObject("child", parent);
    Object* other = world.createObject("other");
    Probe* pp = probe(parent, "parent");
    Probe* cp = probe(child, "child");
    Probe* op = probe(other, "other");
    int nParent = 0, nChild = 0, nOther = 0;
    bool goneParent = false, goneChild = false, goneOther = false;
    pp->startSequence(countFrames(&nParent, &goneParent));
    cp->startSequence(countFrames(&nChild, &goneChild));
    op->startSequence(countFrames(&nOther, &goneOther));
    world.frame(0.02f);
    take();

    // Only the parent is hidden, but the child below it must lose its sequence too.
    parent->setActive(false);
    EXPECT_EQ(take(), (Journal{"parent.onDisable", "child.onDisable"}));
    EXPECT_TRUE(goneParent) << "a stopped sequence frees its locals";
    EXPECT_TRUE(goneChild);
    world.frame(0.02f);
    parent->setActive(true);
    world.frame(0.02f);
    world.frame(0.02f);
    // Both counters stay at the single frame before hiding, since showing the object again does
    // not resume stopped sequences. The untouched object counts all 1 + 1 + 2 = 4 frames.
    EXPECT_EQ(nParent, 1);
    EXPECT_EQ(nChild, 1);
    EXPECT_EQ(nOther, 4);
    EXPECT_FALSE(goneOther);
}

TEST_F(WorldTest, MovingUnderAHiddenParentHidesTheObject) {
    Object* shelf = world.createObject("shelf");
    shelf->setActive(false);
    Object* box = world.createObject("box");
    Probe* p = probe(box, "box");
    int n = 0;
    bool gone = false;
    p->startSequence(countFrames(&n, &gone));
    take();
    box->setParent(shelf);
    EXPECT_FALSE(box->activeInHierarchy());
    EXPECT_EQ(take(), (Journal{"box.onDisable"}));
    // No frame has run since the sequence began. The witness exists already, so startSequence must
    // have run the body up to its first wait.
    EXPECT_TRUE(gone);
    // A null parent makes the box a root again and shows it at once.
    box->setParent(nullptr);
    EXPECT_TRUE(box->activeInHierarchy());
    EXPECT_EQ(take(), (Journal{"box.onEnable"}));
}

// --- destruction ---

class Horn {
public:
    host::Event<int> honked;
};

// Runs a function at one of the frame loop's turns.
struct HookSystem : host::System {
    // Either function may be left empty, and that turn then does nothing.
    std::function<void(World&)> begin, end;
    void beginFrame(World& w) override {
        if (begin) begin(w);
    }
    void endFrame(World& w) override {
        if (end) end(w);
    }
};

TEST_F(WorldTest, DestructionTakesEffectAtTheEndOfTheFrame) {
    Object* a = world.createObject("a");
    Probe* pa = probe(a, "a");
    Object* b = world.createObject("b");
    b->setTag("Cargo");
    Object* bChild = world.createObject("c", b);
    // The marker sits on b itself and the probe on its child. Both are labelled "b", and only the
    // probe writes to the journal.
    Marker* mark = b->add<Marker>("b");
    Probe* pb = probe(bChild, "b");
    Horn horn;
    pb->listen(horn.honked, [&](int) { journal.push_back("b.heard"); });
    world.frame(0.02f);
    take();

    // Gets one entry per look: right after destroy(), in lateUpdate and in the system's endFrame.
    // All three being true places the removal after the systems' last turn.
    std::vector<bool> seen;
    auto look = [&] {
        seen.push_back(world.find("b") == b && world.find("b/c") == bChild &&
                       world.findWithTag("Cargo") == b && world.findFirst<Marker>() == mark);
    };
    pa->hooks["update"] = [&] {
        world.destroy(b);
        look();
    };
    pa->hooks["lateUpdate"] = look;
    HookSystem sys;
    sys.end = [&](World&) { look(); };
    world.addSystem(&sys);
    world.frame(0.02f);
    // The system is a local and the world belongs to the fixture, so the world must let go of the
    // pointer before this function returns.
    world.removeSystem(&sys);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true})) << "found by lookups during the frame";

    EXPECT_EQ(world.find("b"), nullptr);
    EXPECT_EQ(world.findWithTag("Cargo"), nullptr);
    EXPECT_EQ(world.findFirst<Marker>(), nullptr);
    ASSERT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.roots()[0].get(), a);
    Journal calls = callsOf(take(), "b");
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ((Journal{calls.end() - 2, calls.end()}), (Journal{"onDisable", "onDestroy"}));

    // The update hook would otherwise pass the stale pointer b to destroy() again in the next
    // frame.
    pa->hooks.clear();
    horn.honked.raise(1);
    world.frame(0.02f);
    EXPECT_EQ(callsOf(take(), "b"), Journal{}) << "nothing reaches a destroyed component";
    // The subscription made through listen() has to end with the component, without being removed
    // by hand.
    EXPECT_EQ(horn.honked.listenerCount(), 0u);
}

TEST_F(WorldTest, DestroyingAComponentStopsItsSequencesAndFreesTheirLocals) {
    Object* o = world.createObject("o");
    Probe* p = probe(o, "p");
    Probe* keep = probe(o, "keep");
    int n = 0, nKeep = 0;
    bool gone = false, goneKeep = false;
    p->startSequence(countFrames(&n, &gone));
    keep->startSequence(countFrames(&nKeep, &goneKeep));
    world.frame(0.02f);
    world.destroy(p);
    EXPECT_FALSE(gone) << "not before the end of the frame";
    world.frame(0.02f);
    EXPECT_TRUE(gone);
    // Read from the counter and not written as a number, because the sequence may still run in the
    // frame that ends with the removal.
    const int stoppedAt = n;
    world.frame(0.02f);
    EXPECT_EQ(n, stoppedAt);
    // The other component's sequence counts one frame before the request and two after it.
    EXPECT_EQ(nKeep, 3);
    EXPECT_FALSE(goneKeep);
    ASSERT_EQ(o->components().size(), 1u) << "the object stays with its other component";
    EXPECT_EQ(o->components()[0].get(), keep);
    EXPECT_EQ(world.sequences().count(), 1u);
}

// One way of being destroyed. The arrange function only sets up hooks or sequences, and
// wholeObject says whether the victim's object should vanish too or stay with its other component.
struct SelfDestroyCase {
    const char* what;
    bool wholeObject;
    std::function<void(World&, Probe& victim, Probe& helper)> arrange;
};

TEST_F(WorldTest, ComponentsDestroyThemselvesAndTheirObjectsFromAnywhere) {
    // The hooks capture reference parameters by reference, which binds them to the world and
    // probes themselves. They therefore stay valid after arrange has returned.
    const SelfDestroyCase cases[] = {
        {"itself in update", false,
         [](World& w, Probe& v, Probe&) { v.hooks["update"] = [&] { w.destroy(&v); }; }},
        {"its object in update", true,
         [](World& w, Probe& v, Probe&) { v.hooks["update"] = [&] { w.destroy(&v.object()); }; }},
        {"itself in a sequence", false,
         [](World& w, Probe& v, Probe&) { v.startSequence(destroyComponentNextFrame(&w, &v)); }},
        {"its object in a sequence", true,
         [](World& w, Probe& v, Probe&) { v.startSequence(destroyObjectNextFrame(&w, &v.object())); }},
        {"itself through another's onDestroy", false,
         [](World& w, Probe& v, Probe& h) {
             // Asks for the victim's destruction while the world is already removing the helper,
             // so a request can arrive in the middle of the removal.
             h.hooks["onDestroy"] = [&] { w.destroy(&v); };
             h.hooks["update"] = [&] { w.destroy(&h); };
         }},
        {"its object through another's onDestroy", true,
         [](World& w, Probe& v, Probe& h) {
             h.hooks["onDestroy"] = [&] { w.destroy(&v.object()); };
             h.hooks["update"] = [&] { w.destroy(&h.object()); };
         }},
        {"its object from its own onDestroy", true,
         [](World& w, Probe& v, Probe&) {
             // The component is already going when it asks for its whole object to go. It must not
             // get a second onDestroy for that.
             v.hooks["update"] = [&] { w.destroy(&v); };
             v.hooks["onDestroy"] = [&] { w.destroy(&v.object()); };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the world's block, because probes write to the journal and hold
        // subscriptions to the horn until the world is gone.
        Journal j;
        Horn horn;
        {
            World w;
            Object* victimObject = w.createObject("victim");
            Probe* victim = victimObject->add<Probe>(&j, "victim");
            victimObject->add<Marker>("beside");
            Probe* helper = w.createObject("helper")->add<Probe>(&j, "helper");
            victim->listen(horn.honked, [&](int) { j.push_back("victim.heard"); });
            c.arrange(w, *victim, *helper);
            // The sequences wait a frame before they act, and requests made during a removal may
            // need another pass, so several frames run before anything is checked.
            for (int f = 0; f < 3; ++f) w.frame(0.02f);
            // If the subscription were still there, "heard" would follow onDestroy and the check
            // of the last call would fail.
            horn.honked.raise(7);
            w.frame(0.02f);

            Journal calls = callsOf(j, "victim");
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "onDestroy"), 1);
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "onDisable"), 1);
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.back(), "onDestroy");
            Object* left = w.find("victim");
            if (c.wholeObject) {
                EXPECT_EQ(left, nullptr);
            } else {
                ASSERT_NE(left, nullptr);
                // Only the component is removed; the marker beside it shows that the rest of the
                // object was left alone.
                EXPECT_EQ(left->get<Probe>(), nullptr);
                EXPECT_NE(left->get<Marker>(), nullptr);
            }
            EXPECT_EQ(horn.honked.listenerCount(), 0u);
        }
    }
}

TEST_F(WorldTest, DestroyingAnObjectTakesEverythingBelowIt) {
    Object* trailer = world.createObject("trailer");
    Object* axle = world.createObject("axle", trailer);
    Object* wheel = world.createObject("wheel", axle);
    // Hidden before its probe is added, so that probe never gets awake.
    wheel->setActive(false);
    probe(trailer, "trailer");
    probe(axle, "axle");
    probe(wheel, "wheel");
    take();
    world.destroy(axle);
    world.destroy(axle);  // twice is harmless
    // The mark is set at once and reaches the whole subtree, hidden objects included, while the
    // removal itself waits for the frame.
    EXPECT_TRUE(axle->destroyed());
    EXPECT_TRUE(wheel->destroyed());
    world.frame(0.02f);
    Journal j = take();
    EXPECT_EQ(callsOf(j, "axle"), (Journal{"onDisable", "onDestroy"}));
    EXPECT_EQ(callsOf(j, "wheel"), Journal{}) << "never shown, never created, so no destroy call";
    EXPECT_EQ(trailer->childCount(), 0u);
    EXPECT_EQ(world.find("trailer/axle"), nullptr);
}

TEST_F(WorldTest, ClearSceneKeepsTheObjectsKeptAcrossLoads) {
    Object* music = world.createObject("Music");
    probe(music, "music");
    probe(world.createObject("Speaker", music), "speaker");
    Object* level = world.createObject("Level");
    probe(level, "level");
    Object* cone = world.createObject("Cone", level);
    probe(cone, "cone");
    Probe* hud = probe(world.createObject("Hud"), "hud");
    // Marks only the root; the speaker below it has to be kept along with it.
    world.keepAcrossLoads(music);
    world.frame(0.02f);
    take();

    // The cone is requested here and is also part of the level being cleared, so it could be
    // destroyed twice. The exact lists below allow one onDisable and one onDestroy.
    world.destroy(cone);  // still pending when the scene goes
    world.destroy(hud);
    HookSystem sceneSwitch;
    // Clears at the start of the frame, before the component calls, so the removed objects get no
    // frame calls at all.
    sceneSwitch.begin = [](World& w) { w.clearScene(); };
    world.addSystem(&sceneSwitch);
    world.frame(0.02f);
    world.removeSystem(&sceneSwitch);
    world.frame(0.02f);

    Journal j = take();
    for (const char* gone : {"level", "cone", "hud"})
        EXPECT_EQ(callsOf(j, gone), (Journal{"onDisable", "onDestroy"})) << gone;
    // An uninterrupted run of both frames, with no disable, no second awake and no second start
    // when the scene is cleared.
    const Journal twoFrames{"fixedUpdate", "update", "lateUpdate", "fixedUpdate", "update", "lateUpdate"};
    EXPECT_EQ(callsOf(j, "music"), twoFrames);
    EXPECT_EQ(callsOf(j, "speaker"), twoFrames);
    ASSERT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.roots()[0].get(), music);
    EXPECT_TRUE(music->keptAcrossLoads());
    EXPECT_NE(world.find("Music/Speaker"), nullptr);
}

TEST_F(WorldTest, ClearingTheSceneFromInsideTheFrameCallsIsSafe) {
    // Each of these calls goes out over a list of components, and the clear takes most of them
    // away while that list is being worked through.
    for (const char* call : {"start", "fixedUpdate", "update", "lateUpdate"}) {
        SCOPED_TRACE(call);
        Journal j;
        {
            World w;
            Object* music = w.createObject("Music");
            music->add<Probe>(&j, "music");
            w.keepAcrossLoads(music);
            Probe* menu = w.createObject("Menu")->add<Probe>(&j, "menu");
            // Each prop has its own label, so the checks below can follow the props one by one.
            for (int i = 0; i < 20; ++i) w.createObject("Prop")->add<Probe>(&j, "prop" + std::to_string(i));
            menu->hooks[call] = [&w] { w.clearScene(); };
            w.frame(0.02f);
            // A second frame would show any call that still reached a removed prop.
            w.frame(0.02f);
            for (int i = 0; i < 20; ++i) {
                Journal calls = callsOf(j, "prop" + std::to_string(i));
                ASSERT_FALSE(calls.empty());
                EXPECT_EQ(calls.back(), "onDestroy") << "nothing after its destruction";
                EXPECT_EQ(std::count(calls.begin(), calls.end(), "onDestroy"), 1);
            }
            // The kept object must go on getting its calls to the end of the frame after the
            // clear.
            EXPECT_EQ(callsOf(j, "music").back(), "lateUpdate");
            EXPECT_EQ(w.roots().size(), 1u);
        }
    }
}

TEST_F(WorldTest, QuittingDestroysEverythingEvenWhenDestroyCallsSpawnObjects) {
    // Outside the block, so it can be read once the world has been destroyed.
    Journal j;
    {
        World w;
        for (int i = 0; i < 3; ++i) {
            Probe* p = w.createObject("crate")->add<Probe>(&j, "crate");
            // Debris on destruction, as a breakable crate would leave.
            p->hooks["onDestroy"] = [&w] {
                // These 3 * 8 = 24 objects are created while the world is being taken down, so its
                // destructor has to cope with its lists growing. Their probes have no journal and
                // add no lines.
                for (int k = 0; k < 8; ++k) w.createObject("debris")->add<Probe>();
            };
        }
        w.frame(0.02f);
    }
    Journal calls = callsOf(j, "crate");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "onDestroy"), 3);
}

// --- hierarchy and transforms ---

TEST_F(WorldTest, HierarchyNamesPathsAndOrder) {
    Object* canvas = world.createObject("Canvas");
    Object* menu = world.createObject("Menu", canvas);
    Object* play = world.createObject("Play", menu);
    Object* quit = world.createObject("Quit", menu);
    EXPECT_EQ(play->path(), "Canvas/Menu/Play");
    EXPECT_EQ(quit->siblingIndex(), 1);
    EXPECT_TRUE(play->isChildOf(canvas));
    EXPECT_FALSE(canvas->isChildOf(play));
    EXPECT_EQ(menu->child(0), play);
    // An index past the end gives null.
    EXPECT_EQ(menu->child(5), nullptr);

    canvas->setParent(play);  // would make a loop: refused
    EXPECT_EQ(canvas->parent(), nullptr);
    EXPECT_EQ(play->parent(), menu);

    play->setParent(nullptr);
    // Play has moved to the end of the roots, and Quit closes the gap by going from index 1 to 0.
    EXPECT_EQ(menu->childCount(), 1u);
    EXPECT_EQ(quit->siblingIndex(), 0);
    EXPECT_EQ(world.roots().back().get(), play);
    EXPECT_EQ(play->root(), play);
    EXPECT_EQ(quit->root(), canvas);
}

// Compares with a tolerance, since turning by 90 degrees in float does not give exact zeros and
// ones.
void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_TRUE(host::approxEqual(a, b, 1e-4f)) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                                << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST_F(WorldTest, WorldPoseGoesThroughTheParentChain) {
    Object* truck = world.createObject("truck");
    truck->setLocalPosition({10, 0, 0});
    truck->setLocalEulerAngles({0, 90, 0});
    truck->setLocalScale({2, 2, 2});
    Object* mirror = world.createObject("mirror", truck);
    mirror->setLocalPosition({0, 1, 1});
    // The scale comes first and makes (0, 1, 1) into (0, 2, 2). The turn about y then carries z
    // over to x, giving (2, 2, 0), and adding the parent's (10, 0, 0) gives (12, 2, 0).
    expectNear(mirror->position(), {12, 2, 0}, "turned and scaled by the parent");
    expectNear(mirror->forward(), Vec3::right(), "forward turned with the parent");
    expectNear(truck->inverseTransformPoint(mirror->position()), {0, 1, 1}, "and back");

    const Vec3 before = mirror->position();
    mirror->setParent(nullptr);
    expectNear(mirror->position(), before, "keeps its world pose when moved out");
    expectNear(mirror->lossyScale(), {2, 2, 2}, "scale too");
    // With false the local values stay as they are. They equal the old world position here,
    // because the mirror was a root, and the world pose changes instead.
    mirror->setParent(truck, false);
    expectNear(mirror->localPosition(), before, "or keeps its local values");

    truck->translate({0, 0, 1});
    // Forward is +x after the turn, so x goes from 10 to 11. The scale of 2 does not stretch the
    // step.
    expectNear(truck->position(), {11, 0, 0}, "translate moves along its own axes");
    // The direction has zero length, so there is nothing to turn towards and the rotation must
    // stay.
    truck->lookAt(truck->position());
    expectNear(truck->forward(), Vec3::right(), "looking at itself changes nothing");
}

TEST_F(WorldTest, RotateTurnsAboutLocalAxesAndRotateWorldAboutFixedAxes) {
    Object* local = world.createObject("local");
    local->rotate({0, 90, 0});
    local->rotate({90, 0, 0});
    // The pitch uses the object's own x axis, so it tips the forward direction straight down
    // whatever the yaw was.
    expectNear(local->forward(), -Vec3::up(), "yaw then pitch about the turned axis");
    Object* fixed = world.createObject("fixed");
    fixed->rotateWorld({0, 90, 0});
    fixed->rotateWorld({90, 0, 0});
    // After the yaw, forward lies along world x, and a turn about that same axis cannot move it.
    expectNear(fixed->forward(), Vec3::right(), "pitch about world x leaves the turned forward alone");
}

// --- lookups ---

class LookupTest : public WorldTest {
protected:
    void SetUp() override {
        // An override replaces the base version, so the log is prepared only if it is called here.
        WorldTest::SetUp();
        // Builds A with A1 (holding A1x) and A2, then B with B1, then C with C1. B1 is hidden by
        // its own flag and C1 by its parent. A, A1 and C carry no marker or tag, so searches have
        // to pass over them.
        a = world.createObject("A");
        truck = a->add<Truck>();
        a1 = world.createObject("A1", a);
        a1x = make("A1x", a1);
        a2 = make("A2", a);
        b = make("B", nullptr);
        b1 = make("B1", b);
        b1->setActive(false);
        c = world.createObject("C");
        c->setActive(false);
        make("C1", c);
    }
    Object* make(const std::string& name, Object* parent) {
        Object* o = world.createObject(name, parent);
        // The marker id repeats the object name, so results by tag and by component can be checked
        // against the same lists.
        o->add<Marker>(name);
        o->setTag("Cone");
        return o;
    }
    static std::vector<std::string> names(const std::vector<Object*>& objects) {
        std::vector<std::string> out;
        for (Object* o : objects) out.push_back(o->name());
        return out;
    }
    static std::vector<std::string> ids(const std::vector<Marker*>& markers) {
        std::vector<std::string> out;
        for (Marker* m : markers) out.push_back(m->id);
        return out;
    }
    Object *a, *a1, *a1x, *a2, *b, *b1, *c;
    Truck* truck;
};

TEST_F(LookupTest, FindFirstGoesDepthFirstInSceneOrderOverShownObjects) {
    // A1x lies deeper than A2 but comes first, which tells depth-first order from a search level
    // by level.
    EXPECT_EQ(world.findFirst<Marker>()->id, "A1x");
    EXPECT_EQ(world.findFirstByType("Marker"), a1x->get<Marker>());
    // Hiding A1 takes A1x out of the search, and each later step hides the current answer or its
    // parent to bring up the next one.
    a1->setActive(false);
    EXPECT_EQ(world.findFirst<Marker>()->id, "A2");
    a->setActive(false);
    EXPECT_EQ(world.findFirst<Marker>()->id, "B");
    b->setActive(false);
    EXPECT_EQ(world.findFirst<Marker>(), nullptr) << "C1 is below a hidden object";
    EXPECT_EQ(world.findFirstByType("Marker"), nullptr);
}

TEST_F(LookupTest, SceneWideListsHoldShownObjectsOnly) {
    EXPECT_EQ(world.findWithTag("Cone"), a1x);
    EXPECT_EQ(world.findWithTag("Nothing"), nullptr);
    EXPECT_EQ(names(world.findAllWithTag("Cone")), (std::vector<std::string>{"A1x", "A2", "B"}));
    EXPECT_EQ(ids(world.findAll<Marker>()), (std::vector<std::string>{"A1x", "A2", "B"}));
    EXPECT_EQ(names(world.allShown()), (std::vector<std::string>{"A", "A1", "A1x", "A2", "B"}));
    // B1 joins right after B, in its place in the tree and not by the time it was shown.
    b1->setActive(true);
    EXPECT_EQ(names(world.findAllWithTag("Cone")), (std::vector<std::string>{"A1x", "A2", "B", "B1"}));
}

TEST_F(LookupTest, FindByPathReachesHiddenObjectsToo) {
    // A path has to name each level, so "A/A1x" fails because it leaves out A1. A null expectation
    // means that nothing is found.
    const std::pair<const char*, const char*> cases[] = {
        {"A", "A"},         {"A/A1/A1x", "A1x"}, {"B/B1", "B1"},   {"C/C1", "C1"},
        {"A/A1x", nullptr}, {"Z", nullptr},      {"A/Z", nullptr},
    };
    for (auto [path, expected] : cases) {
        Object* got = world.find(path);
        EXPECT_EQ(got ? got->name() : std::string("(none)"), expected ? expected : "(none)") << path;
    }
    // The path starts below the object it is called on and does not contain that object's own
    // name.
    EXPECT_EQ(a->findPath("A1/A1x"), a1x);
    EXPECT_EQ(a->findChild("A2"), a2);
    EXPECT_EQ(a->findChild("A1x"), nullptr) << "only direct children";
}

TEST_F(LookupTest, ComponentsOnParentsAndChildren) {
    EXPECT_EQ(a1x->getInParent<Truck>(), truck);
    EXPECT_EQ(a1x->getInParent<Marker>()->id, "A1x") << "its own comes first";
    // Neither A1 nor A has a marker, so the search runs off the top of the tree and gives null.
    EXPECT_EQ(a1->getInParent<Marker>(), nullptr);
    EXPECT_EQ(ids(a->getInChildren<Marker>()), (std::vector<std::string>{"A1x", "A2"}));
    EXPECT_EQ(ids(b->getInChildren<Marker>()), (std::vector<std::string>{"B"}));
    // The argument true takes in hidden objects; without it B1 is left out.
    EXPECT_EQ(ids(b->getInChildren<Marker>(true)), (std::vector<std::string>{"B", "B1"}));
    EXPECT_TRUE(c->getInChildren<Marker>().empty());
    EXPECT_EQ(ids(c->getInChildren<Marker>(true)), (std::vector<std::string>{"C1"}));
}

// --- template copies ---

class Crate : public Component {
    HOST_COMPONENT(Crate)
public:
    // The fields cover each kind used in the copy tests: plain numbers, references to an object
    // and to a component, and a list of references.
    int count = 1;
    float mass = 2.5f;
    Object* target = nullptr;
    Crate* partner = nullptr;
    std::vector<Object*> stops;
    // Shared by all crates, because the world makes the copies itself and the test has no chance
    // to hand them a pointer first.
    static inline Journal* journal = nullptr;
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void note(const char* call) {
        // Lines carry the object's name, so a copy and its template look the same in the journal.
        if (journal) journal->push_back(object().name() + "." + call);
    }
};

// Left out of the registry on purpose, to make a copy fail.
class Unlisted : public Component {
    HOST_COMPONENT(Unlisted)
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Log::instance().setEcho(false);
        host::Log::instance().clear();
        // The world gets this registry, and the copy tests rely on these entries to carry the
        // field values over.
        registry.add<Crate>()
            .field("count", &Crate::count)
            .field("mass", &Crate::mass)
            .field("target", &Crate::target)
            .field("partner", &Crate::partner)
            .field("stops", &Crate::stops);
        Crate::journal = &journal;
        // Templates live under a hidden holder, as in a scene.
        Object* holder = world.createObject("Templates");
        // Hidden before the crates are added, so the template never gets its awake.
        holder->setActive(false);
        trailer = world.createObject("Trailer", holder);
        trailer->setTag("Cargo");
        trailer->setLocalPosition({1, 2, 3});
        axle = world.createObject("Axle", trailer);
        depot = world.createObject("Depot");
        tc = trailer->add<Crate>();
        ac = axle->add<Crate>();
        dc = depot->add<Crate>();
        tc->count = 7;
        tc->mass = 1.5f;
        tc->target = axle;  // inside the tree
        tc->partner = dc;   // outside it
        tc->stops = {axle, depot, trailer};
        ac->count = 3;
        ac->target = depot;
        ac->partner = tc;
        ac->setEnabled(false);
        // The depot is shown and its crate has already written an awake line, which would disturb
        // the exact lists in the tests.
        journal.clear();
    }
    // The static pointer outlives the fixture, so it must not be left pointing to a journal that
    // is about to go.
    void TearDown() override { Crate::journal = nullptr; }

    Journal journal;
    host::Registry registry;
    // Declared after the registry, so the registry exists before the world and is destroyed after
    // it.
    World world{&registry};
    Object *trailer, *axle, *depot;
    Crate *tc, *ac, *dc;
};

TEST_F(TemplateTest, CopyGetsTheFieldValuesAndItsInnerReferencesRepointed) {
    Object* copy = world.instantiate(*trailer);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, trailer);
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->name(), "Trailer");
    EXPECT_EQ(copy->tag(), "Cargo");
    expectNear(copy->localPosition(), {1, 2, 3}, "local position");
    // The template was hidden only through its holder. Its own flag is on, so a copy outside the
    // holder is shown.
    EXPECT_TRUE(copy->activeInHierarchy());
    Object* copyAxle = copy->findChild("Axle");
    ASSERT_NE(copyAxle, nullptr);
    EXPECT_NE(copyAxle, axle);

    Crate* c = copy->get<Crate>();
    Crate* ca = copyAxle->get<Crate>();
    ASSERT_TRUE(c && ca);
    EXPECT_NE(c, tc);
    EXPECT_EQ(c->count, 7);
    EXPECT_FLOAT_EQ(c->mass, 1.5f);
    EXPECT_EQ(c->target, copyAxle) << "reference inside the tree goes to the copy";
    EXPECT_EQ(c->partner, dc) << "reference outside the tree stays";
    EXPECT_EQ(c->stops, (std::vector<Object*>{copyAxle, depot, copy})) << "lists of references too";
    EXPECT_EQ(ca->count, 3);
    // This value was never set on the axle's crate, so the copy has the class default.
    EXPECT_FLOAT_EQ(ca->mass, 2.5f);
    EXPECT_EQ(ca->target, depot);
    // References are repointed upwards in the tree too: the axle's crate now refers to the copied
    // trailer's crate.
    EXPECT_EQ(ca->partner, c);
    EXPECT_FALSE(ca->enabled());

    EXPECT_EQ(tc->target, axle) << "the template is untouched";
    EXPECT_EQ(ac->partner, tc);
}

TEST_F(TemplateTest, CopyGetsItsCreationCallsAtOnceAndStartsNextFrame) {
    Object* copy = nullptr;
    // The probe has no journal, so the list below holds only lines from crates.
    Probe* spawner = world.createObject("Spawner")->add<Probe>();
    spawner->hooks["update"] = [&] {
        // The hook runs in both frames but must make only one copy.
        if (copy) return;
        copy = world.instantiate(*trailer, depot);
        journal.push_back("instantiated");
    };
    world.frame(0.02f);
    // Both awake lines come before "instantiated", so they are made inside the call. The
    // switched-off axle crate gets awake as well, since only start waits for it to be on.
    EXPECT_EQ(journal, (Journal{"Depot.start", "Trailer.awake", "Axle.awake", "instantiated"}));
    journal.clear();
    world.frame(0.02f);
    EXPECT_EQ(journal, (Journal{"Trailer.start"})) << "the switched-off axle crate does not start";
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), depot);
}

TEST_F(TemplateTest, UnregisteredClassMakesNoCopy) {
    // The unregistered component sits on the child, so one such class anywhere in the tree has to
    // stop the whole copy.
    axle->add<Unlisted>();
    const std::size_t roots = world.roots().size();
    EXPECT_EQ(world.instantiate(*trailer), nullptr);
    // A failed copy must not leave a half-built object among the roots.
    EXPECT_EQ(world.roots().size(), roots);
    bool named = false;
    // The log has to name the class, so that the missing registration can be found.
    for (auto& line : host::Log::instance().lines()) named |= line.find("Unlisted") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
