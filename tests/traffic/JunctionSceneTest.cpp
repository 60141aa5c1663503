// The junction test scene over a long run: traffic keeps flowing through every junction,
// nothing locks up, and nothing is left behind or piles up.
#include <gtest/gtest.h>

#include <map>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/PrefStore.h"
#include "host/scene/SceneManager.h"
#include "host/traffic/Pedestrians.h"
#include "host/traffic/RoadAgent.h"

namespace traffictest {
namespace {

// Runs the junction scene for about 610 simulated seconds and checks that agents keep moving and
// their numbers stay the same. After ten seconds of spawning it records how many road agents and
// walkers exist, then lets the scene run on for 470 s. Over the last 130 s it samples positions
// once a second and adds up the distances, which are compared with a minimum for each agent at the
// end.
TEST(JunctionScene, TrafficKeepsMovingAndNothingPilesUpOverTenMinutes) {
    auto engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
    host::Log::instance().setEcho(false);
    ASSERT_TRUE(
        engine->scenes->loadSceneFile(std::string(TRUCKGAME_SOURCE_DIR) + "/scenes/test/junction.json"));
    constexpr float kDt = 1 / 30.f;
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) engine->frame(kDt);
    };
    run(10);  // past the spawning
    host::World& world = engine->world;
    const std::size_t cars = world.findAll<host::RoadAgent>().size();
    const std::size_t walkers = world.findAll<host::PedestrianWalker>().size();
    // Without these minimums an empty scene would pass, as the loops below would have nothing to
    // check.
    ASSERT_GT(cars, 10u);
    ASSERT_GT(walkers, 5u);

    // Each agent's distance travelled over the last two light cycles.
    std::map<host::Component*, float> travelled;
    std::map<host::Component*, host::Vec3> last;
    // Adds up the short hops between samples, because an agent that circles back to its start
    // would show no net displacement. An agent seen for the first time only has its position
    // stored.
    auto sample = [&] {
        for (auto* a : world.findAll<host::RoadAgent>()) {
            const host::Vec3 p = a->object().position();
            if (last.count(a)) travelled[a] += host::distance(p, last[a]);
            last[a] = p;
        }
        for (auto* w : world.findAll<host::PedestrianWalker>()) {
            const host::Vec3 p = w->object().position();
            if (last.count(w)) travelled[w] += host::distance(p, last[w]);
            last[w] = p;
        }
    };
    run(470);
    sample();
    for (int i = 0; i < 130; ++i) {
        run(1);
        sample();
    }
    for (auto* a : world.findAll<host::RoadAgent>())
        EXPECT_GT(travelled[a], 50) << a->describe() << " is stuck at " << a->object().position().x << ", "
                                    << a->object().position().z;
    for (auto* w : world.findAll<host::PedestrianWalker>()) {
        if (w->enabled()) {
            EXPECT_GT(travelled[w], 10) << w->describe();
        }
    }
    // Equality catches both directions: agents that vanish and agents that pile up.
    EXPECT_EQ(world.findAll<host::RoadAgent>().size(), cars);
    EXPECT_EQ(world.findAll<host::PedestrianWalker>().size(), walkers);
    host::Log::instance().setEcho(true);
}

}  // namespace
}  // namespace traffictest
