// The test parking level as the player sees it: the parking-spot marker is white until the
// truck has stood in the zone long enough, then green.
#include "Stage.h"

#include "cameras/CameraViews.h"
#include "host/Object.h"
#include "missions/ParkingManager.h"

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
