// The backhoe loader as drawn: raising the boom from the panel lifts the drawn arm above the
// cab, so the joints move the model the player sees, not only numbers.
#include "equipment/RearArron.h"
#include "host/Object.h"
#include "platform/render/Stage.h"
#include "support/CallByName.h"

namespace equipmenttest {
namespace {

using rendertest::Picture;

class BackhoePicture : public rendertest::GlTest {};

bool isYellow(Picture::Pixel p) {
    // The paint in light and in shade: red and green alike, hardly any blue (the sky is
    // blue-grey, the dirt brown).
    return p.r >= 35 && p.b * 3 < p.r && p.g <= p.r + 10 && p.g * 10 >= p.r * 7;
}

// Yellow pixels above the screen height of world height `y`, over the columns between two
// world points behind the machine.
int yellowAbove(const Picture& pic, rendertest::Stage& stage, float y, float zNear, float zFar) {
    int xa = 0, ya = 0, xb = 0, yb = 0;
    stage.screenOf({0, y, zNear}, xa, ya);
    stage.screenOf({0, y, zFar}, xb, yb);
    int n = 0;
    for (int x = std::min(xa, xb); x <= std::max(xa, xb); ++x)
        for (int row = 0; row < std::min(ya, yb); ++row)
            if (pic.inside(x, row) && isYellow(pic.at(x, row))) ++n;
    return n;
}

TEST_F(BackhoePicture, RaisingTheBoomFromThePanelLiftsTheDrawnArmAboveTheCab) {
    rendertest::Stage stage(640, 360);
    ASSERT_TRUE(stage.loadFile("scenes/test/yard.json"));
    host::World& world = stage.engine->world;
    world.find("Canvas")->setActive(false);
    host::Object* camera = world.find("World/Camera");
    ASSERT_NE(camera, nullptr);
    // A side view of the backhoe standing at z = -6, facing +z.
    camera->setPosition({-16, 3.2f, -8});
    camera->setEulerAngles({0, 90, 0});
    host::Object* roof = world.find("Backhoe/Roof");
    ASSERT_NE(roof, nullptr);
    const float cabTop = roof->position().y + 0.1f;

    const Picture before = stage.draw();
    const int low = yellowAbove(before, stage, cabTop, -9.5f, -13.5f);

    auto* arm = world.findFirst<game::RearArron>();
    ASSERT_NE(arm, nullptr);
    callByName(stage.engine->registry, *arm, "bombirileriac");
    stage.run(2.5f);
    callByName(stage.engine->registry, *arm, "bombirileriacdur");
    EXPECT_FLOAT_EQ(arm->jointAngles(2).x, 60) << "the boom reaches its upper limit";
    const Picture after = stage.draw();
    const int high = yellowAbove(after, stage, cabTop, -9.5f, -13.5f);

    // At rest only the stick's top reaches the roof's height.
    EXPECT_LT(low, 150) << "the arm at rest";
    EXPECT_GT(high, low + 400) << "the raised boom is drawn above the cab roof (" << low << " before, " << high
                               << " after)";
}

}  // namespace
}  // namespace equipmenttest
