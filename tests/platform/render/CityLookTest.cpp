// The city's look on screen: textures tiled per metre keep their pattern size on pieces of
// any size, pieces of the kit in any number and colour share their draw calls, and a whole
// city stays within the draw-call budget.
#include <memory>
#include <string>

#include "Stage.h"
#include "host/render/Material.h"
#include "host/render/Texture.h"

namespace rendertest {
namespace {

std::string scene(const std::string& objects) {
    return R"({ "objects": [
      { "name": "World", "components": [ { "type": "RenderSettings", "ambientLight": [1, 1, 1, 1] } ] },
      { "name": "Sun", "rotation": [0, 180, 0], "components": [ { "type": "Light", "lightType": "Directional" } ] },
      { "name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [ { "type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 1, 1],
                          "orthographic": true, "orthographicSize": 5 } ] })" +
           objects + "] }";
}

class CityLook : public GlTest {};

// How many times the row through the middle of the screen turns from dark to light or back.
// The two-texel texture is filtered into a ramp, so only clearly dark and clearly light
// pixels count.
int stripesAcross(const Picture& p) {
    int turns = 0, state = 0;  // -1 dark, +1 light, 0 not known yet
    for (int x = 0; x < p.width; ++x) {
        const Picture::Pixel px = p.at(x, p.height / 2);
        if (px.b > px.r + 100) continue;  // the background
        const int now = px.brightness() > 520 ? 1 : px.brightness() < 250 ? -1 : 0;
        if (now == 0) continue;
        turns += state != 0 && now != state;
        state = now;
    }
    return turns;
}

TEST_F(CityLook, MetreTilingRepeatsItsTextureEveryMetreWhateverTheScale) {
    Stage s(400, 400);
    // Black left half, white right half: one repeat a metre wide, so two stripes a metre.
    auto stripes = std::make_shared<host::Texture>("half-and-half", 2, 1);
    stripes->pixels = {0, 0, 0, 255, 255, 255, 255, 255};
    host::Texture* tex = host::addTexture(s.engine->assets, stripes);
    for (const char* name : {"tiled-test", "stretched-test"}) {
        auto m = std::make_shared<host::Material>(name, host::Color::white());
        m->setMainTexture(tex);
        if (std::string(name) == "tiled-test") m->setFloat("_TileU", 1), m->setFloat("_TileV", 1);
        host::addMaterial(s.engine->assets, m);
    }
    auto wall = [](float width, const char* material) {
        return R"(, { "name": "Wall", "scale": [)" + std::to_string(width) +
               R"(, 2, 0.2], "components": [ { "type": "MeshRenderer", "mesh": "mesh:box", "materials": ["material:)" +
               material + R"("] } ] })";
    };
    struct Case {
        float width;
        const char* material;
        int turns;
    };
    // A wall of w metres shows 2w half-stripes, with 2w - 1 turns between them; the
    // stretched texture stays one black and one white half whatever the width.
    const Case cases[] = {{2, "tiled-test", 3}, {6, "tiled-test", 11}, {6, "stretched-test", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " " + std::to_string(c.width) + " m");
        ASSERT_TRUE(s.loadText(scene(wall(c.width, c.material))));
        EXPECT_EQ(stripesAcross(s.draw()), c.turns);
    }
}

TEST_F(CityLook, KitPiecesOfAnySizeAndColourShareTheirDrawCalls) {
    auto drawCallsWith = [](int copies) {
        Stage s(200, 200);
        std::string objects;
        for (int i = 0; i < copies; ++i) {
            const std::string x = std::to_string((i % 4) * 30 - 45), z = std::to_string((i / 4) * 30);
            objects +=
                R"(, { "name": "House)" + std::to_string(i) + R"(", "template": "city/building",
                "position": [)" +
                x + ", 0, " + z + R"(], "overrides": { "#Building.floors": )" + std::to_string(2 + i % 5) +
                R"(, "#Building.width": )" + std::to_string(10 + i % 3) + R"( } },
              { "name": "Car)" +
                std::to_string(i) + R"(", "template": "city/parked-car",
                "position": [)" +
                x + ", 0, " + std::to_string((i / 4) * 30 - 12) + R"(], "overrides": { "#Paint.color": [)" +
                std::to_string((i % 7) / 7.0) + R"(, 0.3, 0.5, 1] } },
              { "name": "Tree)" +
                std::to_string(i) + R"(", "template": "city/tree",
                "position": [)" +
                x + ", 0, " + std::to_string((i / 4) * 30 - 8) + "] }";
        }
        std::string text = R"({ "objects": [
          { "name": "World", "components": [ { "type": "RenderSettings" } ] },
          { "name": "Camera", "tag": "MainCamera", "position": [0, 120, -90], "rotation": [50, 0, 0],
            "components": [ { "type": "Camera", "farClipPlane": 1000 } ] })" +
                           objects + "] }";
        EXPECT_TRUE(s.loadText(text));
        s.draw();
        return s.renderer.stats();
    };
    const platform::RenderStats few = drawCallsWith(2), many = drawCallsWith(12);
    EXPECT_GT(many.meshes, few.meshes * 5);
    EXPECT_EQ(many.drawCalls, few.drawCalls);
}

TEST_F(CityLook, FreeDriveCityStaysWithinTheDrawCallBudget) {
    Stage stage(640, 360);
    ASSERT_TRUE(stage.loadFile("scenes/serbest1.json"));
    stage.run(1.5f);
    stage.draw();
    const platform::RenderStats& s = stage.renderer.stats();
    EXPECT_GT(s.meshes, 500) << "the city is drawn";
    EXPECT_LE(s.drawCalls, 200);
}

}  // namespace
}  // namespace rendertest
