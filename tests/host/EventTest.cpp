/*
 * Checks how an Event delivers to its listeners while the list, the listeners or the event itself
 * change. The first tests use plain callbacks and pin down the order of calls and the effect of
 * adding, removing and raising from inside a delivery. The later ones put listeners on components
 * in a World, where a subscription made through listen() ends with its component. Results are
 * mostly compared through a Journal of strings, so a wrong order fails as well as a missing call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/Event.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/World.h"

namespace {

using host::Component;
using host::Event;
using host::World;

using Journal = std::vector<std::string>;

TEST(EventTest, EveryListenerGetsTheArgumentsInTheOrderTheyCameIn) {
    Event<int, const std::string&> paid;
    Journal got;
    for (const char* who : {"wallet", "hud", "sound"})
        paid.add([&got, who](int coins, const std::string& why) {
            got.push_back(std::string(who) + " " + std::to_string(coins) + " " + why);
        });
    paid.raise(250, "parking");
    EXPECT_EQ(got, (Journal{"wallet 250 parking", "hud 250 parking", "sound 250 parking"}));
    EXPECT_EQ(paid.listenerCount(), 3u);

    Event<> empty;
    empty.raise();  // no listeners: nothing happens
}

// Four listeners L0..L3; L1 changes the listener list during the first delivery.
struct DeliveryCase {
    const char* what;
    // ids holds the listener ids in the order L0 to L3, so a case can remove a listener before, at
    // or after the one now running.
    std::function<void(Event<int>& e, std::vector<Event<int>::ListenerId>& ids, Journal& j)> duringL1;
    // first is the journal of the delivery in which the change happens, second that of the next,
    // unchanged delivery.
    Journal first, second;
};

// A listener added during a delivery waits for the next one, while a removed listener is skipped
// at once if its turn has not come. A nested raise runs to its end inside L1: L0 L1, then L0 L1 L2
// L3, then the outer L2 L3.
TEST(EventTest, ChangesDuringDeliveryFollowTheListAsItWasWhenItBegan) {
    const DeliveryCase cases[] = {
        {"adds a listener",
         [](auto& e, auto&, Journal& j) { e.add([&j](int) { j.push_back("L4"); }); },
         {"L0", "L1", "L2", "L3"},
         {"L0", "L1", "L2", "L3", "L4"}},
        {"removes one not yet called",
         [](auto& e, auto& ids, Journal&) { e.remove(ids[2]); },
         {"L0", "L1", "L3"},
         {"L0", "L1", "L3"}},
        {"removes itself",
         [](auto& e, auto& ids, Journal&) { e.remove(ids[1]); },
         {"L0", "L1", "L2", "L3"},
         {"L0", "L2", "L3"}},
        {"removes one already called",
         [](auto& e, auto& ids, Journal&) { e.remove(ids[0]); },
         {"L0", "L1", "L2", "L3"},
         {"L1", "L2", "L3"}},
        {"clears the event", [](auto& e, auto&, Journal&) { e.clear(); }, {"L0", "L1"}, {}},
        {"adds one and removes it again",
         [](auto& e, auto&, Journal& j) { e.remove(e.add([&j](int) { j.push_back("L4"); })); },
         {"L0", "L1", "L2", "L3"},
         {"L0", "L1", "L2", "L3"}},
        {"raises the event again",
         [](auto& e, auto&, Journal&) { e.raise(2); },
         {"L0", "L1", "L0", "L1", "L2", "L3", "L2", "L3"},
         {"L0", "L1", "L2", "L3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Event<int> e;
        Journal j;
        std::vector<Event<int>::ListenerId> ids;
        bool changed = false;
        for (int i = 0; i < 4; ++i) {
            const std::string name = "L" + std::to_string(i);
            // i and name are captured by value because they change or end with each turn of the
            // loop. The rest outlives the event's use and is shared by reference.
            ids.push_back(e.add([&, i, name](int) {
                j.push_back(name);
                if (i == 1 && !changed) {
                    // Set before the change is made: in the case that raises again, L1 runs a
                    // second time inside this call and would otherwise raise without end.
                    changed = true;
                    c.duringL1(e, ids, j);
                }
            }));
        }
        e.raise(1);
        EXPECT_EQ(j, c.first);
        j.clear();
        e.raise(1);
        EXPECT_EQ(j, c.second);
    }
}

class Listener : public Component {
    HOST_COMPONENT(Listener)
public:
    Journal* journal = nullptr;
    std::string name;
    void hear(Event<int>& e) {
        // Subscribing through the component's listen() instead of Event::add ties the callback to
        // this component, so it is dropped when the component goes.
        listen(e, [this](int v) { journal->push_back(name + " " + std::to_string(v)); });
    }
};

// A component that owns an event, as the game's managers do.
class Announcer : public Component {
    HOST_COMPONENT(Announcer)
public:
    Event<int> changed;
};

class EventWorldTest : public ::testing::Test {
protected:
    void SetUp() override { host::Log::instance().setEcho(false); }
    Listener* listener(const std::string& name) {
        Listener* l = world.createObject(name)->add<Listener>();
        l->journal = &journal;
        l->name = name;
        return l;
    }
    Journal journal;
    // Declared after the journal and therefore destroyed before it, as listeners in the world hold
    // a pointer to the journal.
    World world;
};

TEST_F(EventWorldTest, ListenerOfADestroyedComponentIsRemoved) {
    Event<int> honk;
    Listener* a = listener("a");
    Listener* b = listener("b");
    a->hear(honk);
    b->hear(honk);
    int plain = 0;
    honk.add([&](int) { ++plain; });
    world.destroy(a);
    // Destruction is only requested above; the frame carries it out. After it, b and the plain
    // callback remain, which makes two listeners.
    world.frame(0.02f);
    honk.raise(3);
    EXPECT_EQ(journal, (Journal{"b 3"}));
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(honk.listenerCount(), 2u);

    world.destroy(&b->object());
    world.frame(0.02f);
    honk.raise(4);
    EXPECT_EQ(journal, (Journal{"b 3"}));
    EXPECT_EQ(honk.listenerCount(), 1u);
}

TEST_F(EventWorldTest, ComponentGoneDuringDeliveryHearsNothingMore) {
    Event<int> horn;
    Listener* first = listener("first");
    first->hear(horn);
    // The first listener leaves the scene at once; the second is on a scene object.
    horn.add([&](int) { world.clearScene(); });
    Listener* second = listener("second");
    second->hear(horn);
    horn.raise(1);
    EXPECT_EQ(journal, (Journal{"first 1"}));
    EXPECT_TRUE(world.roots().empty());
    EXPECT_EQ(horn.listenerCount(), 1u);
}

TEST_F(EventWorldTest, EventOwnerGoneBeforeItsListenersIsSafe) {
    Announcer* announcer = world.createObject("announcer")->add<Announcer>();
    Listener* l = listener("l");
    // The subscription links two components with separate lifetimes. Here the event goes first, so
    // the listener's later clean-up must not reach into it.
    l->hear(announcer->changed);
    announcer->changed.raise(1);
    world.destroy(announcer);
    world.frame(0.02f);  // the event is gone with its owner
    world.destroy(l);    // dropping the listener of a gone event is harmless
    world.frame(0.02f);
    EXPECT_EQ(journal, (Journal{"l 1"}));
}

TEST_F(EventWorldTest, ListenerThatRemovesTheEventsOwnerMidDeliveryIsSafe) {
    Announcer* announcer = world.createObject("announcer")->add<Announcer>();
    int after = 0;
    announcer->changed.add([&](int) { world.clearScene(); });
    // Runs after the event is freed, so the delivery in progress must not depend on the Event
    // object still existing.
    announcer->changed.add([&](int) { ++after; });
    announcer->changed.raise(1);  // the event itself is freed during this delivery
    EXPECT_TRUE(world.roots().empty());
    EXPECT_EQ(after, 1) << "a listener without an owner still gets the delivery in progress";
}

}  // namespace
