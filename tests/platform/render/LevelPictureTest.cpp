// The test parking level as the player sees it: the parking-spot marker is white until the
// truck has stood in the zone long enough, then green.
#include "Stage.h"

#include "cameras/CameraViews.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "missions/ParkingManager.h"
#include "platform/desktop/DesktopApp.h"

namespace rendertest {
namespace {

class LevelPicture : public GlTest {};

bool isWhite(Picture::Pixel p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}
bool isGreen(Picture::Pixel p) {
    return p.g > 150 && p.r < 90 && p.b < 90;
}

TEST_F(LevelPicture, MarkerTurnsFromWhiteToGreenWhenParked) {
    Stage stage(640, 360);
    ASSERT_TRUE(stage.loadFile("scenes/test/parking.json"));
    host::World& world = stage.engine->world;
    // The HUD lies over the far end of the level; the marker is what is looked at here.
    world.find("Canvas")->setActive(false);
    // The level's camera follows the truck; the marker is looked at from one fixed pose.
    host::Object* camera = world.find("World/Camera");
    camera->get<game::CameraViews>()->setEnabled(false);
    camera->setPosition({0, 14, -14});
    camera->setEulerAngles({35, 0, 0});

    // The near end of the spot: the truck parks over the far end and does not hide it.
    int x = 0, y = 0;
    stage.screenOf({0, 0.02f, 40.5f}, x, y);
    const Picture before = stage.draw();
    ASSERT_TRUE(before.inside(x, y));
    EXPECT_TRUE(isWhite(before.at(x, y))) << "marker before parking: " << before.at(x, y).r << ","
                                          << before.at(x, y).g << "," << before.at(x, y).b;
    // The asphalt beside the spot is dark: the white is the marker's, not the whole view's.
    int ax = 0, ay = 0;
    stage.screenOf({-6, 0, 40.5f}, ax, ay);
    EXPECT_LT(before.at(ax, ay).brightness(), 300);

    world.find("Truck")->setPosition({0, 0, 47});
    auto* manager = world.findFirst<game::ParkingManager>();
    ASSERT_NE(manager, nullptr);
    for (int frame = 0; frame < 60 * 6 && !manager->isFinish; ++frame) stage.engine->frame(Stage::kFrame);
    ASSERT_TRUE(manager->isFinish) << "the truck at z = 47 should count as parked";
    const Picture parked = stage.draw();
    EXPECT_TRUE(isGreen(parked.at(x, y))) << "marker while parked: " << parked.at(x, y).r << ","
                                          << parked.at(x, y).g << "," << parked.at(x, y).b;
    EXPECT_LT(parked.at(ax, ay).brightness(), 300);
}

// Where a failing picture is left for a person to look at.
std::string savePicture(const Picture& p, const std::string& name) {
    const std::string file = ::testing::TempDir() + "/" + name + ".png";
    std::string error;
    return platform::writePng(file, p.width, p.height, p.rgba, error) ? file : error;
}

// Asphalt: grey, neither the grass's green nor a line's white.
bool isRoad(Picture::Pixel p) {
    const int lo = std::min({p.r, p.g, p.b}), hi = std::max({p.r, p.g, p.b});
    return hi - lo < 30 && p.g <= p.r + 12 && hi > 25 && hi < 200;
}

TEST_F(LevelPicture, EveryQualityLevelDrawsTheRoadInFrontOfTheTruckInCityOnesFirstLevel) {
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE("quality " + std::to_string(level));
        Stage stage(640, 360);
        // The player's choice, which the level's own start-up (its interstitial drops the
        // quality) does not undo.
        stage.engine->prefs->setInt("Quality", level);
        ASSERT_TRUE(stage.engine->scenes->loadScene("harita1"));
        stage.run(0.2f);
        EXPECT_EQ(stage.engine->services.graphics.qualityLevel(), level);
        host::World& world = stage.engine->world;
        // The HUD and the start cover lie over the road; the road is what is looked at here.
        world.find("Canvas")->setActive(false);
        const host::Object* truck = world.findWithTag("Player");
        ASSERT_NE(truck, nullptr);
        const Picture p = stage.draw();
        int road = 0, looked = 0;
        std::string seen;
        // Its own lane beyond the cab, which hides the nearest metres from the chase view, and
        // the other lane beside it.
        const host::Vec3 points[] = {{-1, 0, 28},    {1, 0, 28},    {-1, 0, 36},   {1, 0, 36},
                                     {-1, 0, 46},    {1, 0, 46},    {-3.6f, 0, 6}, {-3.6f, 0, 10},
                                     {-3.6f, 0, 14}, {-3.6f, 0, 20}};
        for (const host::Vec3& at : points) {
            int x = 0, y = 0;
            stage.screenOf(truck->transformPoint(at), x, y);
            if (!p.inside(x, y)) continue;
            ++looked;
            const Picture::Pixel px = p.at(x, y);
            road += isRoad(px) ? 1 : 0;
            seen += " (" + std::to_string(x) + "," + std::to_string(y) + "): " + std::to_string(px.r) + "," +
                    std::to_string(px.g) + "," + std::to_string(px.b);
        }
        ASSERT_GE(looked, 8) << "the points ahead of the truck are off the picture";
        // Rain streaks may cross a point or two.
        EXPECT_GE(road, looked - 2) << road << " of " << looked << " points ahead show the road:" << seen
                                    << "; the picture: " << savePicture(p, "road-" + std::to_string(level));
    }
}

TEST_F(LevelPicture, WholeLevelDrawsInFewBatches) {
    Stage stage(640, 360);
    ASSERT_TRUE(stage.loadFile("scenes/test/parking.json"));
    stage.draw();
    const platform::RenderStats& s = stage.renderer.stats();
    EXPECT_GT(s.meshes, 10);
    EXPECT_LT(s.drawCalls, 200);
}

}  // namespace
}  // namespace rendertest
