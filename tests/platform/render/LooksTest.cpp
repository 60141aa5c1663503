// How materials, lights, the sky, render textures and 3D text come out on screen, each on
// a small stage: a camera at z = -5 looking along +z at what is placed around the origin.
#include "Stage.h"

#include <memory>

#include "host/Object.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderSettings.h"
#include "host/render/Texture.h"

namespace rendertest {
namespace {

// `sunPitch` 90 lights from straight above, so faces toward the camera get ambient light only.
std::string stage(const std::string& objects, int sunPitch = 90, const std::string& sky = "null") {
    // `objects` is spliced in right after the camera, so a non-empty string must begin with its
    // own comma, as box() does. `sky` goes in as raw JSON: a material name needs its quotes inside
    // the string, while the default becomes a bare null.
    return R"({ "objects": [
      { "name": "World", "components": [ { "type": "RenderSettings", "ambientLight": [0.2, 0.2, 0.2, 1],
                                          "skybox": )" +
           sky + R"( } ] },
      { "name": "Sun", "rotation": [)" +
           std::to_string(sunPitch) + R"(, 0, 0],
        "components": [ { "type": "Light", "lightType": "Directional" } ] },
      { "name": "Camera", "tag": "MainCamera", "position": [0, 0, -5],
        "components": [ { "type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1] } ] })" +
           objects + "] }";
}

// A cube of edge `scale` centred at z = 0: at the default 3 the face toward the camera lies at z =
// -1.5 and reaches 1.5 to each side of its centre.
std::string box(const std::string& name, const std::string& material, float x = 0, float y = 0, float scale = 3) {
    const std::string s = std::to_string(scale);
    return R"(, { "name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(, 0], "scale": [)" + s + ", " + s + ", " + s +
           R"(], "components": [ { "type": "MeshRenderer", "mesh": "mesh:box", "materials": ["material:)" + material +
           R"("] } ] })";
}

// Takes its window from GlTest, so these tests are skipped where no GL context can be opened.
class Looks : public GlTest {};

TEST_F(Looks, EmissionKeywordMakesTheLampGlowInItsOwnColour) {
    Stage s(200, 200);
    ASSERT_TRUE(s.loadText(stage(box("Lamp", "lamp-red"))));
    auto* lamp = s.engine->world.find("Lamp")->get<host::MeshRenderer>();
    const Picture::Pixel off = s.draw().at(100, 100);
    // The keyword changes between draws of one loaded scene, so the difference in the pixel comes
    // from emission alone. Switching it off must bring back the exact first value.
    lamp->material()->enableKeyword("_EMISSION");
    const Picture::Pixel on = s.draw().at(100, 100);
    lamp->material()->disableKeyword("_EMISSION");
    const Picture::Pixel offAgain = s.draw().at(100, 100);

    EXPECT_GT(on.r, off.r + 120) << "lit " << on.r << " against unlit " << off.r;
    EXPECT_LT(on.g, 90) << "a red lamp glows red";
    EXPECT_EQ(offAgain.r, off.r);
}

TEST_F(Looks, EmissionMapGlowsOnlyWhereTheMapIsLight) {
    Stage s(200, 200);
    // Bottom row first: black in the lower half, white in the upper.
    auto map = std::make_shared<host::Texture>("half-lit", 1, 8);
    // Four RGBA bytes per row: rows 0 to 3 are black and rows 4 to 7 white, all opaque.
    for (int row = 0; row < 8; ++row) {
        const std::uint8_t v = row < 4 ? 0 : 255;
        map->pixels.insert(map->pixels.end(), {v, v, v, 255});
    }
    host::Texture* tex = host::addTexture(s.engine->assets, map);
    auto glow = std::make_shared<host::Material>("glow-test", host::Color(0.3f, 0.3f, 0.3f));
    glow->setColor("_EmissionColor", host::Color(1, 1, 1));
    glow->setTexture("_EmissionMap", tex);
    glow->enableKeyword("_EMISSION");
    // The material has to be in the assets before loadText, because the scene refers to it by
    // name.
    host::addMaterial(s.engine->assets, glow);
    ASSERT_TRUE(s.loadText(stage(box("Sign", "glow-test"))));
    const Picture p = s.draw();
    int top = 0, bottom = 0, x = 0;
    // Both points lie on the box's front face, 1 up and 1 down from the middle. That is 5/6 and
    // 1/6 of the way up the map, about rows 6 and 1 of 8, well away from the filtered edge between
    // black and white.
    s.screenOf({0, 1.0f, -1.5f}, x, top);
    s.screenOf({0, -1.0f, -1.5f}, x, bottom);
    EXPECT_GT(p.at(x, top).brightness(), 600);
    EXPECT_LT(p.at(x, bottom).brightness(), 150);
}

TEST_F(Looks, SkyIsTheSceneSkyMaterialsGradient) {
    Stage s(160, 160);
    ASSERT_TRUE(s.loadText(stage("", 90, R"("material:sky-hot-sunny")")));
    // The camera clears to black by its own choice; with the sky it draws the gradient.
    auto* camera = s.engine->world.find("Camera")->get<host::Camera>();
    camera->clearFlags = host::CameraClear::Skybox;
    const Picture p = s.draw();
    const host::RenderSettings* settings = host::RenderSettings::find(s.engine->world);
    ASSERT_NE(settings, nullptr);
    for (const int y : {0, 40, 80, 120, 159}) {
        SCOPED_TRACE("row " + std::to_string(y));
        // Viewport y runs upward and picture rows run downward, hence the flip; the half samples
        // the pixel's centre. Row 0 gives 0.996875 and row 159 gives 0.003125.
        const host::Ray ray = camera->viewportPointToRay(0.5f, 1.0f - (static_cast<float>(y) + 0.5f) / 160.0f);
        const host::Color want = settings->skyColor(ray.direction);
        const Picture::Pixel got = p.at(80, y);
        EXPECT_NEAR(got.r, want.r * 255, 3);
        EXPECT_NEAR(got.g, want.g * 255, 3);
        EXPECT_NEAR(got.b, want.b * 255, 3);
    }
    // Compares blue's lead over red at both ends, so a flat or upside-down sky fails even if it
    // matches the model.
    EXPECT_GT(p.at(80, 0).b - p.at(80, 0).r, p.at(80, 159).b - p.at(80, 159).r + 40) << "bluer overhead";
}

TEST_F(Looks, CameraDrawsIntoARenderTextureThatAMaterialShows) {
    Stage s(200, 200);
    auto view = std::make_shared<host::RenderTexture>("test-view", 64, 64);
    host::RenderTexture* rt = host::addRenderTexture(s.engine->assets, view);
    auto screen = std::make_shared<host::Material>("screen-test", host::Color::white());
    screen->setMainTexture(rt);
    host::addMaterial(s.engine->assets, screen);
    // Far off to the side, a second camera sees a green box against blue.
    const std::string objects = R"(,
      { "name": "Screen", "scale": [3, 3, 1],
        "components": [ { "type": "MeshRenderer", "mesh": "mesh:quad", "materials": ["material:screen-test"] } ] },
      { "name": "Remote", "position": [100, 0, -5],
        "components": [ { "type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 1, 1],
                          "targetTexture": "rendertexture:test-view", "depth": -1 } ] })" +
                                box("Far", "grass", 100, 0, 2.5f);
    // Pitch 0 turns the sun along +z, so the far box's face toward its camera is lit and its green
    // stands out.
    ASSERT_TRUE(s.loadText(stage(objects, 0)));
    const Picture p = s.draw();
    const Picture::Pixel centre = p.at(100, 100);
    EXPECT_GT(centre.g, centre.b + 60) << "the far box in the middle of the screen";
    int x = 0, y = 0;
    // The quad reaches 1.5 from its centre, so 1.35 is 95% of the way across the texture, beyond
    // the far box but still on the screen.
    s.screenOf({1.35f, 1.35f, 0}, x, y);  // near a corner of the screen quad: the far camera's background
    EXPECT_GT(p.at(x, y).b, p.at(x, y).g + 60);
    EXPECT_EQ(p.at(2, 2).brightness(), 0) << "around the screen quad: the main camera's black";
}

TEST_F(Looks, ManyCopiesOfOneShapeShareADrawCall) {
    // Each count gets a fresh stage. The stats are returned by value because the renderer goes
    // away with the stage.
    auto drawCallsWith = [](int boxes) {
        Stage s(120, 120);
        std::string objects;
        // Rows of eight, 0.6 apart with boxes 0.4 wide, so none touch: 56 boxes fill seven rows.
        for (int i = 0; i < boxes; ++i)
            objects += box("Box" + std::to_string(i), "cone-orange", static_cast<float>(i % 8) * 0.6f - 2.0f,
                           static_cast<float>(i / 8) * 0.6f - 2.0f, 0.4f);
        // EXPECT, not ASSERT: a failing ASSERT returns without a value, which a lambda returning
        // stats cannot do.
        EXPECT_TRUE(s.loadText(stage(objects)));
        s.draw();
        return s.renderer.stats();
    };
    const platform::RenderStats one = drawCallsWith(1), many = drawCallsWith(56);
    EXPECT_EQ(many.meshes, 56);
    EXPECT_EQ(many.drawCalls, one.drawCalls);
}

TEST_F(Looks, TextInTheWorldReadsUprightAndLeftToRight) {
    Stage s(240, 240);
    ASSERT_TRUE(s.loadText(stage(R"(,
      { "name": "Sign", "components": [ { "type": "Text3D", "text": "L", "fontSize": 30, "color": [1, 1, 1, 1] } ] })")));
    const Picture p = s.draw();
    const Box ink = boxOf(p, [](Picture::Pixel px) { return px.brightness() > 380; });
    ASSERT_FALSE(ink.empty());
    // The corner probes below sit 2 pixels inside the ink's box, so they mean something only if
    // the letter is clearly larger than that.
    ASSERT_GT(ink.x1 - ink.x0, 10);
    ASSERT_GT(ink.y1 - ink.y0, 20);
    // An L: its stem runs down the left side, its foot along the bottom; the top right is empty.
    const int left = ink.x0 + 2, right = ink.x1 - 2, top = ink.y0 + 2, bottom = ink.y1 - 2;
    EXPECT_GT(p.at(left, top).brightness(), 380);
    EXPECT_GT(p.at(right, bottom).brightness(), 380);
    // This corner tells the orientations apart: a mirrored L would have its stem here, and an
    // upside-down one its foot.
    EXPECT_LT(p.at(right, top).brightness(), 100);
}

}  // namespace
}  // namespace rendertest
