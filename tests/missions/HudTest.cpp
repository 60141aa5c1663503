// The level HUD's live pieces: the fuel gauge follows the player's tank and the bay pointer
// turns from the player's heading towards the parking zone of the level being played.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "game/GameSetup.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/World.h"
#include "host/ui/Image.h"
#include "host/ui/Label.h"
#include "host/vehicle/VehicleController.h"
#include "missions/BayArrow.h"
#include "missions/FuelGauge.h"
#include "missions/parket.h"

namespace {

// At sixty steps a second, the waits of forty frames below last two thirds of a second.
constexpr float kDt = 1 / 60.f;

// Builds a truck and a HUD in an engine of its own with an in-memory store, so no values carry
// over between tests. The gauge and the pointer receive their images and labels but not the truck,
// which they have to find by its Player tag.
class HudTest : public ::testing::Test {
protected:
    HudTest()
        : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)),
          world(engine->world) {
        host::Log::instance().setEcho(false);
        player = world.createObject("Truck");
        player->setTag("Player");
        vehicle = player->add<host::VehicleController>();
        // With the engine, the player's control and the idle consumption off, nothing burns fuel,
        // so the gauge reads exactly what a test puts in the tank.
        vehicle->engineRunning = false;
        vehicle->playerControl = false;
        vehicle->idleConsumption = 0;
        host::Object* hud = world.createObject("Hud");
        bar = world.createObject("Bar", hud)->add<host::Image>();
        litres = world.createObject("Litres", hud)->add<host::Label>();
        arrow = world.createObject("Arrow", hud)->add<host::Image>();
        distance = world.createObject("Distance", hud)->add<host::Label>();
        gauge = hud->add<game::FuelGauge>();
        gauge->bar = bar;
        gauge->text = litres;
        pointer = hud->add<game::BayArrow>();
        pointer->arrow = arrow;
        pointer->distance = distance;
    }

    // The parket component is what makes the object a bay for the pointer, which is not handed the
    // bay but looks for it.
    host::Object* bay(const char* name, host::Vec3 at) {
        host::Object* o = world.createObject(name);
        o->setPosition(at);
        o->add<game::parket>();
        return o;
    }

    std::unique_ptr<host::Engine> engine;
    host::World& world;
    host::Object* player;
    host::VehicleController* vehicle;
    host::Image* bar;
    host::Label* litres;
    host::Image* arrow;
    host::Label* distance;
    game::FuelGauge* gauge;
    game::BayArrow* pointer;
};

TEST_F(HudTest, FuelGaugeShowsTheTankAndTurnsRedWhenLow) {
    struct Case {
        float level, capacity, fill;
        const char* text;
        bool low;
    };
    // The litres round up while the bar keeps the fraction: 42.3 of 100 reads 43 L at a fill of
    // 0.423. A fill of 0.15 already takes the low colour, and half a tank does not.
    const Case cases[] = {
        {100, 100, 1, "100 L", false},
        {42.3f, 100, 0.423f, "43 L", false},
        {30, 60, 0.5f, "30 L", false},
        {9, 60, 0.15f, "9 L", true},
        {0, 100, 0, "0 L", true},
        {160, 100, 1, "160 L", false},  // sales add past the tank's size: the bar stops at full
        // However much the sales have added, the litres shown hold the largest whole number.
        {std::numeric_limits<float>::max(), 100, 1, "2147483647 L", false},
        {std::numeric_limits<float>::infinity(), 100, 1, "2147483647 L", false},
    };
    for (const Case& c : cases) {
        vehicle->fuelLevel = c.level;
        vehicle->fuelCapacity = c.capacity;
        engine->frame(kDt);
        EXPECT_NEAR(bar->fillAmount, c.fill, 1e-3) << c.level << " of " << c.capacity;
        EXPECT_EQ(litres->text, c.text);
        EXPECT_EQ(bar->color == gauge->lowColor, c.low) << c.level << " of " << c.capacity;
    }
}

// The first frame finds no object tagged Player and leaves the text alone. The gauge must look
// again later, and forty frames allow for a search that does not run in each of them.
TEST_F(HudTest, FuelGaugeWaitsForAVehiclePlacedLater) {
    player->setTag("Untagged");
    litres->setText("");
    engine->frame(kDt);
    EXPECT_EQ(litres->text, "");
    player->setTag("Player");
    vehicle->fuelLevel = 55;
    for (int i = 0; i < 40; ++i) engine->frame(kDt);  // within a second of appearing
    EXPECT_EQ(litres->text, "55 L");
}

// The bay lies along +z, so the expected turn equals the yaw. At yaw 90 the truck faces +x with
// the bay on its left, a quarter turn counter-clockwise, hence +90.
TEST_F(HudTest, BayArrowPointsFromTheHeadingTowardsTheBay) {
    bay("Bay", {0, 0, 30});
    // Heading (yaw) of the truck at the origin -> the arrow's counter-clockwise turn.
    struct Case {
        float yaw, turn;
    };
    const Case cases[] = {{0, 0}, {90, 90}, {-90, -90}, {180, 180}, {45, 45}};
    for (const Case& c : cases) {
        player->setEulerAngles({0, c.yaw, 0});
        engine->frame(kDt);
        const float got = arrow->rotation;
        // 180 and -180 are one direction.
        EXPECT_NEAR(std::fabs(c.turn) == 180 ? std::fabs(got) : got, c.turn, 0.5f) << "yaw " << c.yaw;
        EXPECT_TRUE(arrow->object().activeSelf());
    }
    // The truck turned on the spot, so the distance is still the 30 units from the origin to the
    // bay.
    EXPECT_EQ(distance->text, "30 m");
    // A bay to the right of a truck heading +z: the arrow turns clockwise.
    EXPECT_LT(game::BayArrow::turnTowards(0, 1, 1, 0), -89.5f);
}

TEST_F(HudTest, BayArrowFollowsTheLevelBeingPlayedAndHidesWithoutOne) {
    engine->frame(kDt);
    EXPECT_FALSE(arrow->object().activeSelf());
    EXPECT_EQ(distance->text, "");

    host::Object* first = bay("Level0Bay", {0, 0, 10});
    host::Object* second = bay("Level1Bay", {40, 0, 0});
    // An inactive bay stands for a level that is not being played, so the pointer must pass it
    // over and measure to the other one.
    second->setActive(false);
    for (int i = 0; i < 40; ++i) engine->frame(kDt);
    EXPECT_TRUE(arrow->object().activeSelf());
    EXPECT_EQ(distance->text, "10 m");

    first->setActive(false);
    second->setActive(true);
    for (int i = 0; i < 40; ++i) engine->frame(kDt);
    EXPECT_EQ(distance->text, "40 m");
    // The truck still heads along +z and the second bay is at +x, to its right, so the arrow makes
    // a quarter turn clockwise.
    EXPECT_NEAR(arrow->rotation, -90, 0.5f);

    // The pointer keeps a reference to its bay between frames, so a destroyed one has to be
    // dropped: it becomes null and the arrow hides.
    world.destroy(second);
    for (int i = 0; i < 2; ++i) engine->frame(kDt);
    EXPECT_EQ(pointer->bay, nullptr);
    EXPECT_FALSE(arrow->object().activeSelf());
}

}  // namespace
