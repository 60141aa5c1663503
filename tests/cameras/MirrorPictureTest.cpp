// Mirrors and quality levels as drawn by the real renderer.
#include "host/Object.h"
#include "host/Services.h"
#include "platform/render/Stage.h"

namespace rendertest {
namespace {

class Pictures : public GlTest {};

TEST_F(Pictures, TheMirrorShowsTheBlueBoardBehindTheCamera) {
    Stage stage(480, 270);
    ASSERT_TRUE(stage.loadFile("scenes/test/mirror.json"));
    stage.engine->world.find("Canvas")->setActive(false);
    stage.run(0.1f);
    auto blue = [](Picture::Pixel p) { return p.b > p.r + 10 && p.b > p.g + 5 && p.r < 40; };
    const Picture with = stage.draw();
    // The board is behind the camera: only the mirror can show it, in the middle of the glass.
    const Box seen = boxOf(with, blue);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.centreX(), 240, 30);
    stage.engine->world.find("BehindCamera")->setActive(false);
    stage.run(0.1f);
    EXPECT_TRUE(boxOf(stage.draw(), blue).empty());
}

TEST_F(Pictures, SunShadowsOnlyAtTheHighQualityLevel) {
    Stage stage(480, 270);
    ASSERT_TRUE(stage.loadFile("scenes/test/mirror.json"));
    stage.engine->world.find("Canvas")->setActive(false);
    stage.engine->world.find("Mirror")->setActive(false);
    // The darkest grass on screen: below the red post, where its shadow falls, when there is one.
    auto darkestGrass = [](const Picture& p) {
        int darkest = 255;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (const Picture::Pixel px = p.at(x, y); px.g > px.r + 5) darkest = std::min(darkest, px.g);
        return darkest;
    };
    stage.engine->services.graphics.setQualityLevel(4);
    stage.run(0.1f);
    const Picture high = stage.draw();
    stage.engine->services.graphics.setQualityLevel(0);
    stage.run(0.1f);
    const Picture low = stage.draw();
    EXPECT_LT(darkestGrass(high) + 25, darkestGrass(low)) << "only the high level's grass has a shadow on it";
}

TEST_F(Pictures, AntiAliasingComesWithTheExpensiveChangesOfTheTopLevels) {
    Stage stage(480, 270);
    ASSERT_TRUE(stage.loadFile("scenes/test/mirror.json"));
    stage.engine->world.find("Canvas")->setActive(false);
    stage.engine->world.find("Mirror")->setActive(false);
    host::GraphicsSettings& g = stage.engine->services.graphics;
    g.setQualityLevel(3, true);
    g.setQualityLevel(4, false);  // anti-aliasing waits for a change that may rebuild surfaces
    stage.draw();
    EXPECT_EQ(stage.renderer.stats().samples, 0);
    g.setQualityLevel(4, true);
    stage.draw();
    EXPECT_GT(stage.renderer.stats().samples, 1);
    g.setQualityLevel(0, true);
    stage.draw();
    EXPECT_EQ(stage.renderer.stats().samples, 0);
}

}  // namespace
}  // namespace rendertest
