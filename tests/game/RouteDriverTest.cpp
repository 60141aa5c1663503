// The scenario runner's test driver on the routes of the drive test scene, measured from the
// outside: where the truck stands at the end, how long it stood at a stop point, how close it
// came to a car across its road, and that it drives only through the player's input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Input.h"
#include "host/Object.h"
#include "host/physics/Collider.h"
#include "host/scenario/RouteDriver.h"
#include "host/scene/SceneManager.h"
#include "host/traffic/CrossingSignal.h"
#include "host/traffic/WaypointContainer.h"
#include "host/vehicle/VehicleController.h"
#include "missions/ParkingManager.h"

namespace {

constexpr float kFrame = 1.0f / 60;

float flatDistance(host::Vec3 a, host::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class RouteDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
        ASSERT_TRUE(
            engine->scenes->loadSceneFile(std::string(TRUCKGAME_SOURCE_DIR) + "/scenes/test/drive.json"));
        engine->frame(kFrame);
        ASSERT_TRUE(engine->scenes->lastErrors().empty());
        truck = engine->world.findWithTag("Player");
        ASSERT_NE(truck, nullptr);
        vehicle = truck->getInParent<host::VehicleController>();
        ASSERT_NE(vehicle, nullptr);
    }

    host::Object* find(const std::string& path) const { return engine->world.find(path); }

    std::vector<host::RouteDriver::Waypoint> route(const std::string& path) const {
        host::Object* r = find(path);
        EXPECT_NE(r, nullptr) << path;
        std::vector<host::RouteDriver::Waypoint> points;
        std::string error;
        if (r) {
            EXPECT_TRUE(host::RouteDriver::waypointsOf(*r, points, error)) << error;
        }
        return points;
    }

    // Drives until the driver is done or `seconds` pass; calls `watch` after every frame.
    template <class Watch>
    bool drive(const std::string& path, float seconds, Watch watch) {
        host::RouteDriver driver(engine->world, *engine->input, *vehicle, route(path));
        for (float t = 0; t < seconds; t += kFrame) {
            driver.control(kFrame);
            if (driver.finished()) return true;
            engine->frame(kFrame);
            watch();
        }
        last = driver.progress();
        return false;
    }
    bool drive(const std::string& path, float seconds) {
        return drive(path, seconds, [] {});
    }

    int accidents() const {
        auto* m = find("Manager")->get<game::ParkingManager>();
        return m ? m->CollisionCount : -1;
    }

    std::unique_ptr<host::Engine> engine;
    host::Object* truck = nullptr;
    host::VehicleController* vehicle = nullptr;
    std::string last;
};

TEST_F(RouteDriverTest, EveryRouteEndsStandingWithinTheStopRadiusOfItsLastPointWithoutAnAccident) {
    const struct {
        const char* route;
        host::Vec3 start;
        float seconds;  // what a fair driver needs, with room
    } cases[] = {
        {"Routes/Straight", {2, 0, 0}, 25},
        {"Routes/Corner", {2, 0, 0}, 30},
        {"Routes/Back", {2, 0, 0}, 35},
        // Out of a tight last corner beside the end: it backs up and comes in again.
        {"Routes/Hook", {2, 0, 0}, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        SetUp();
        truck->setPosition(c.start);
        engine->frame(kFrame);
        ASSERT_TRUE(drive(c.route, c.seconds)) << last;
        engine->frame(kFrame);
        const host::Vec3 end = route(c.route).back().position;
        EXPECT_LE(flatDistance(truck->position(), end), host::RouteDriver::kStopRadius);
        // The handbrake stays on: it is still there a few seconds later.
        for (int i = 0; i < 180; ++i) engine->frame(kFrame);
        EXPECT_LE(flatDistance(truck->position(), end), host::RouteDriver::kStopRadius);
        EXPECT_LT(std::fabs(vehicle->speed()), host::RouteDriver::kStandingSpeed);
        EXPECT_EQ(accidents(), 0);
    }
}

TEST_F(RouteDriverTest, AWaitPointIsStoodAtForItsSeconds) {
    const host::Vec3 stop = find("Routes/Stop/Wait2")->position();
    float stood = 0;
    ASSERT_TRUE(drive("Routes/Stop", 40, [&] {
        if (flatDistance(truck->position(), stop) <= host::RouteDriver::kStopRadius &&
            std::fabs(vehicle->speed()) < host::RouteDriver::kStandingSpeed)
            stood += kFrame;
    })) << last;
    EXPECT_GE(stood, 2.0f);
    EXPECT_LT(stood, 2.5f);
}

TEST_F(RouteDriverTest, ACarAcrossTheRoadIsWaitedForNotHit) {
    truck->setPosition({62, 0, 0});
    engine->frame(kFrame);
    host::Object* crate = find("Crate");
    ASSERT_NE(crate, nullptr);
    // The car is 1.8 wide across the road: its near side at z = 45 - 0.9; the truck's front
    // is 3.5 ahead of its origin.
    float nearest = std::numeric_limits<float>::max();
    ASSERT_TRUE(drive("Routes/Blocked", 60, [&] {
        if (crate->activeInHierarchy())
            nearest = std::min(nearest, (45 - 0.9f) - (truck->position().z + 3.5f));
    })) << last;
    EXPECT_GT(nearest, 0.5f);
    EXPECT_LT(nearest, 3.0f);  // it drove up to it rather than stopping far off
    EXPECT_FALSE(crate->activeInHierarchy());
    EXPECT_EQ(accidents(), 0);
}

TEST_F(RouteDriverTest, ItDrivesOnlyThroughThePlayersInput) {
    // With the player's control switched off the held axes reach nothing: the truck stays.
    vehicle->playerControl = false;
    const host::Vec3 start = truck->position();
    EXPECT_FALSE(drive("Routes/Straight", 5));
    EXPECT_LT(flatDistance(truck->position(), start), 0.01f);
    EXPECT_NE(last.find("not under the player's control"), std::string::npos) << last;
    EXPECT_NE(last.find("reached no waypoint yet"), std::string::npos) << last;
}

TEST_F(RouteDriverTest, ARouteThatStaysBlockedEndsShortOfTheBlockNamingIt) {
    truck->setPosition({-38, 0, 0});
    engine->frame(kFrame);
    EXPECT_FALSE(drive("Routes/Walled", 20));
    EXPECT_NE(last.find("reached P0 (1 of 3 waypoints)"), std::string::npos) << last;
    EXPECT_NE(last.find("braking for Wall"), std::string::npos) << last;
    EXPECT_LT(truck->position().z + 3.5f, 30 - 0.15f);  // the wall's near face
}

// Through the signalled four-way junction of the junction test scene, eastbound on the lane
// its traffic cars use: 20 s after the start the lamps turn red as the truck comes up.
TEST(RouteDriverLamps, ItStandsAtARedStopLineAndGoesOnGreen) {
    auto engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
    ASSERT_TRUE(
        engine->scenes->loadSceneFile(std::string(TRUCKGAME_SOURCE_DIR) + "/scenes/test/junction.json"));
    engine->frame(kFrame);
    host::Object* truck = engine->world.find("Truck");
    ASSERT_NE(truck, nullptr);
    auto* vehicle = truck->get<host::VehicleController>();
    truck->setPosition({-80, 0, -2});
    truck->setEulerAngles({0, 90, 0});
    for (int i = 0; i < 20 * 60; ++i) engine->frame(kFrame);

    // The stop line of that lane before the junction, and the lamps that govern it.
    constexpr float kLine = -52.5f;
    const host::CrossingSignal* signal = nullptr;
    for (const auto& root : engine->world.roots())
        for (host::WaypointContainer* road : root->getInChildren<host::WaypointContainer>())
            for (int i = 0; i < road->count(); ++i)
                if (road->point(i).signal && flatDistance(road->point(i).position, {kLine, 0, -2}) < 0.5f)
                    signal = road->point(i).signal.get();
    ASSERT_NE(signal, nullptr);

    std::vector<host::RouteDriver::Waypoint> points;
    for (float x : {-70.0f, -60.0f, -45.0f, -30.0f, -22.0f}) points.push_back({"P", {x, 0, -2}});
    host::RouteDriver driver(engine->world, *engine->input, *vehicle, points);
    float stoodAtRed = 0;
    bool crossed = false, greenWhenCrossed = false;
    float front = truck->position().x + 3.5f;
    bool done = false;
    for (int i = 0; i < 90 * 60 && !done; ++i) {
        driver.control(kFrame);
        done = driver.finished();
        engine->frame(kFrame);
        const float now = truck->position().x + 3.5f;
        if (std::fabs(vehicle->speed()) < host::RouteDriver::kStandingSpeed && now < kLine &&
            now > kLine - 3 && !signal->ForwardMoveState())
            stoodAtRed += kFrame;
        if (!crossed && front < kLine && now >= kLine) {
            crossed = true;
            greenWhenCrossed = signal->ForwardMoveState();
        }
        front = now;
    }
    EXPECT_TRUE(done) << driver.progress();
    EXPECT_GT(stoodAtRed, 1.0f);
    EXPECT_TRUE(crossed);
    EXPECT_TRUE(greenWhenCrossed);
}

// Counts what the truck runs into.
class Bumps : public host::Component {
    HOST_COMPONENT(Bumps)
public:
    std::vector<std::string> hits;
    void onCollisionEnter(const host::Collision& c) override {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s at truck (%.1f %.1f) other (%.1f %.1f) yaw %.0f t %.1f",
                      c.object ? c.object->path().c_str() : "?", object().position().x, object().position().z,
                      c.object ? c.object->position().x : 0.f, c.object ? c.object->position().z : 0.f,
                      c.object ? c.object->eulerAngles().y : 0.f, world().time().time());
        hits.push_back(buf);
    }
};

// Along the junction scene's avenue through a pedestrian crossing and two signalled
// junctions full of cars, cyclists and pedestrians, set off at different moments of the
// lamps' cycles: it always arrives, and never touches anyone.
TEST(RouteDriverLamps, ThroughTheTrafficWithoutTouchingAnyone) {
    // The traffic appears five seconds after the start, on its spawn markers wherever they
    // are: the drive sets off after that.
    for (int offset : {6, 13, 20, 27, 34, 41, 48, 55}) {
        SCOPED_TRACE(offset);
        auto engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
        ASSERT_TRUE(
            engine->scenes->loadSceneFile(std::string(TRUCKGAME_SOURCE_DIR) + "/scenes/test/junction.json"));
        engine->frame(kFrame);
        host::Object* truck = engine->world.find("Truck");
        ASSERT_NE(truck, nullptr);
        auto* bumps = truck->add<Bumps>();
        // Clear of the traffic's spawn point at x = -75, whose cars appear on this lane.
        truck->setPosition({-64, 0, -2});
        truck->setEulerAngles({0, 90, 0});
        for (int i = 0; i < offset * 60; ++i) engine->frame(kFrame);
        // Only what happens on the way counts (the traffic may put a car beside a truck parked
        // on its lane before it leaves).
        bumps->hits.clear();
        std::vector<host::RouteDriver::Waypoint> points;
        for (float x : {-58.0f, -52.5f, -37.5f, -20.0f, 0.0f, 20.0f, 37.5f, 52.5f, 70.0f, 85.0f})
            points.push_back({"P", {x, 0, -2}});
        host::RouteDriver driver(engine->world, *engine->input, *truck->get<host::VehicleController>(),
                                 points);
        bool done = false;
        for (int i = 0; i < 150 * 60 && !done; ++i) {
            driver.control(kFrame);
            done = driver.finished();
            engine->frame(kFrame);
        }
        EXPECT_TRUE(done) << driver.progress();
        std::string all;
        for (auto& h : bumps->hits) all += h + " ";
        EXPECT_TRUE(bumps->hits.empty()) << all;
    }
}

TEST(RouteDriverNames, WaitPointsTakeTheirSecondsFromTheName) {
    const struct {
        const char* name;
        bool wait;
        float seconds;
    } cases[] = {
        {"Wait3", true, 3},  {"Wait2.5", true, 2.5f}, {"Wait0", true, 0},   {"Wait", false, 0},
        {"Waitx", false, 0}, {"P3", false, 0},        {"Wait-1", false, 0}, {"Wait3s", false, 0},
    };
    for (const auto& c : cases) {
        float s = -1;
        EXPECT_EQ(host::RouteDriver::waitSeconds(c.name, s), c.wait) << c.name;
        if (c.wait) {
            EXPECT_FLOAT_EQ(s, c.seconds) << c.name;
        }
    }
}

}  // namespace
