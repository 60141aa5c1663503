// Pictures on materials as the renderer draws them: two vehicles showing the same plate
// picture from the plate folder, mirrors sharing a material while one makes a new picture,
// and a picture that takes the place of one that is gone.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Stage.h"
#include "cameras/MirrorReflection.h"
#include "game/GameSetup.h"
#include "host/Files.h"
#include "host/Object.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Texture.h"
#include "platform/desktop/DesktopApp.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;

// A camera at z = -5 looking along +z, lit from behind it, and `objects` after it.
std::string stage(const std::string& objects) {
    return R"({ "objects": [
      { "name": "World", "components": [ { "type": "RenderSettings", "ambientLight": [0.5, 0.5, 0.5, 1] } ] },
      { "name": "Sun", "components": [ { "type": "Light", "lightType": "Directional" } ] },
      { "name": "Camera", "tag": "MainCamera", "position": [0, 0, -5],
        "components": [ { "type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1] } ] })" +
           objects + "] }";
}

std::string board(const std::string& name, float x) {
    return R"({ "name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "scale": [1.4, 1.4, 0.2],
        "components": [ { "type": "MeshRenderer", "mesh": "mesh:box", "materials": ["material:white"] } ] })";
}

// A vehicle with a front and a rear plate board and the loader of the plate picture.
std::string vehicle(const std::string& name, float x) {
    return R"(, { "name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0],
        "components": [ { "type": "PlateLoader", "target1": ")" +
           name + R"(/Front", "target2": ")" + name + R"(/Rear", "FileIndex": 0 } ],
        "children": [ )" +
           board("Front", -0.8f) + ", " + board("Rear", 0.8f) + " ] }";
}

bool isGreen(Picture::Pixel p) {
    return p.g > 120 && p.r < p.g / 3 && p.b < p.g / 3;
}

class PlatePicture : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        char pattern[] = "/tmp/truckgame-plate-picture-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "Plate");
    }
    void TearDown() override {
        if (!root.empty()) fs::remove_all(root);
    }

    fs::path root;
};

TEST_F(PlatePicture, TwoVehiclesShowTheSamePictureOnEveryPlate) {
    // A green picture: the white boards show it green.
    const std::vector<std::uint8_t> green = {0, 220, 0, 255, 0, 220, 0, 255, 0, 220, 0, 255, 0, 220, 0, 255};
    std::string error;
    ASSERT_TRUE(platform::writePng((root / "Plate" / "plate.png").string(), 2, 2, green, error)) << error;

    Stage s(320, 120);
    game::useLocalPictureFolders(*s.engine, root.string());
    ASSERT_TRUE(s.loadText(stage(vehicle("Truck", -1.6f) + vehicle("Tractor", 1.6f))));
    // Both loads arrive; the second takes the picture's name in the assets from the first,
    // and both loaders let go of their pictures when their sequences end.
    s.engine->files->finishAll();
    s.run(0.1f);
    const Picture p = s.draw();
    for (const char* plate : {"Truck/Front", "Truck/Rear", "Tractor/Front", "Tractor/Rear"}) {
        SCOPED_TRACE(plate);
        const host::Object* o = s.engine->world.find(plate);
        ASSERT_NE(o, nullptr);
        int x = 0, y = 0;
        s.screenOf(o->position(), x, y);
        ASSERT_TRUE(p.inside(x, y));
        const Picture::Pixel px = p.at(x, y);
        EXPECT_TRUE(isGreen(px)) << px.r << "," << px.g << "," << px.b;
    }
}

// Two mirrors share one material: the board first in the scene shows what the material
// holds when it is drawn, then the second one's call makes a new picture (its size changed)
// and gives the material that one. The first board's picture must still be there to draw.
TEST_F(PlatePicture, AMirrorReplacingTheSharedPictureLeavesTheOtherBoardsPictureDrawable) {
    Stage s(160, 120);
    const std::string glass = R"(, "scale": [1.4, 1.4, 0.2],
        "components": [ { "type": "MeshRenderer", "mesh": "mesh:box", "materials": ["material:mirror"], "layer": 4 })";
    ASSERT_TRUE(s.loadText(stage(R"(, { "name": "Plain", "position": [-1, 0, 0])" + glass + R"( ] },
      { "name": "Mirror", "position": [1, 0, 0])" +
                                 glass + R"(, { "type": "MirrorReflection", "m_TextureSize": 64 } ] })")));
    auto* mirror = s.engine->world.find("Mirror")->get<game::MirrorReflection>();
    ASSERT_NE(mirror, nullptr);
    s.draw();
    const host::RenderTexture* first = mirror->reflectionTexture();
    ASSERT_NE(first, nullptr);
    mirror->m_TextureSize = 32;
    s.draw();
    ASSERT_NE(mirror->reflectionTexture(), nullptr);
    EXPECT_EQ(mirror->reflectionTexture()->width, 32);
}

// The renderer keeps an uploaded copy of every picture it drew. A picture that is gone and
// a new one made at its address with pixels of the same size where its pixels were (as the
// allocator may well arrange) must not be drawn with the old picture's copy.
TEST_F(PlatePicture, APictureMadeWhereAnotherWasIsDrawnAsItself) {
    // Made before the stage, which shows the last picture made here until it goes.
    alignas(host::Texture) unsigned char place[sizeof(host::Texture)];
    std::vector<std::uint8_t> pixels;
    Stage s(120, 120);
    ASSERT_TRUE(s.loadText(stage(", " + board("Board", 0))));
    host::Material* m = s.engine->world.find("Board")->get<host::MeshRenderer>()->material();
    const auto solid = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        for (std::size_t i = 0; i < 16; i += 4) pixels[i] = r, pixels[i + 1] = g, pixels[i + 2] = b;
        std::shared_ptr<host::Texture> t(new (place) host::Texture("p", 2, 2),
                                         [](host::Texture* gone) { gone->~Texture(); });
        t->pixels = std::move(pixels);
        return t;
    };
    pixels.assign(16, 255);
    auto red = solid(230, 0, 0);
    m->setMainTexture(red);
    const Picture::Pixel before = s.draw().at(60, 60);
    EXPECT_GT(before.r, 150);
    m->setMainTexture(nullptr);
    pixels = std::move(red->pixels);
    red.reset();
    auto green = solid(0, 220, 0);
    m->setMainTexture(green);
    const Picture::Pixel after = s.draw().at(60, 60);
    EXPECT_TRUE(isGreen(after)) << after.r << "," << after.g << "," << after.b;
}

}  // namespace
}  // namespace rendertest
