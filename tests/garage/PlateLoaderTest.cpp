// The plate picture: taken from the plate folder by its place in the folder's listing and
// put on both plates; an empty folder, a missing one and a file that is not a picture leave
// the plates as they were.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "garage/GarageFixture.h"
#include "garage/PlateLoader.h"
#include "host/Files.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Texture.h"
#include "platform/desktop/DesktopApp.h"

namespace garagetest {
namespace {

namespace fs = std::filesystem;

class PlateLoaderTest : public GarageFixture {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/truckgame-plates-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "Plate");
        game::useLocalPictureFolders(*engine, root.string());
        host::Log::instance().clear();
    }
    void TearDown() override { fs::remove_all(root); }

    void picture(const std::string& name, int w, int h) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4), 200);
        std::string error;
        ASSERT_TRUE(platform::writePng((root / "Plate" / name).string(), w, h, pixels, error)) << error;
    }
    host::MeshRenderer* plate(const std::string& name) {
        auto* r = world().createObject(name)->add<host::MeshRenderer>();
        r->setSharedMaterial(&shared);
        return r;
    }
    // Two plates and the loader; runs until the picture has had time to arrive.
    void load(int index, const std::string& folder = game::kPlateFolder) {
        front = plate("Front");
        rear = plate("Rear");
        auto* l = world().createObject("Loader")->add<game::PlateLoader>();
        l->target1 = &front->object();
        l->target2 = &rear->object();
        l->FileIndex = index;
        l->path = folder;
        frames();
        engine->files->finishAll();
        frames(2);
    }
    static const host::Texture* shown(host::MeshRenderer* r) {
        return r->hasMaterialInstances() ? r->material()->mainTexture() : r->sharedMaterial()->mainTexture();
    }

    fs::path root;
    host::Material shared{"plate", host::Color::white()};
    host::MeshRenderer* front = nullptr;
    host::MeshRenderer* rear = nullptr;
};

TEST_F(PlateLoaderTest, ThePictureAtTheIndexGoesOnBothPlates) {
    picture("a.png", 2, 2);
    picture("b.png", 8, 4);
    load(1);
    ASSERT_NE(shown(front), nullptr);
    EXPECT_EQ(shown(front)->width, 8);
    EXPECT_EQ(shown(rear), shown(front));
    EXPECT_EQ(shared.mainTexture(), nullptr);  // each plate has its own copy of the material
}

// Two vehicles in one scene load the same picture: the second load takes the picture's name
// in the assets from the first, and the first loader lets go of its picture when its
// sequence ends. The first vehicle's plates must keep showing it all the same.
TEST_F(PlateLoaderTest, TwoVehiclesLoadingTheSamePictureBothKeepIt) {
    picture("a.png", 4, 2);
    load(0);
    host::MeshRenderer* firstFront = front;
    host::MeshRenderer* firstRear = rear;
    load(0);
    frames(2);
    for (host::MeshRenderer* r : {firstFront, firstRear, front, rear}) {
        SCOPED_TRACE(r->object().name());
        const host::Texture* t = shown(r);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width, 4);
        EXPECT_EQ(t->height, 2);
        EXPECT_EQ(t->pixels.size(), 4u * 2u * 4u);
    }
}

TEST_F(PlateLoaderTest, NothingToLoadLeavesThePlatesAsTheyWere) {
    struct Case {
        const char* name;
        int index;
        std::string folder;
        bool text;  // the folder holds a text file named like a picture
    };
    for (const Case& c : {Case{"empty folder", 0, game::kPlateFolder, false},
                          Case{"index past the end", 1, game::kPlateFolder, true},
                          Case{"negative index", -1, game::kPlateFolder, true},
                          Case{"not a picture", 0, game::kPlateFolder, true},
                          Case{"folder outside the picture folders", 0, root.string() + "/Plate/", true}}) {
        SCOPED_TRACE(c.name);
        if (c.text) std::ofstream(root / "Plate" / "note.png") << "not a picture";
        load(c.index, c.folder);
        EXPECT_EQ(shown(front), nullptr);
        EXPECT_EQ(shown(rear), nullptr);
        world().clearScene();
        fs::remove_all(root / "Plate");
        fs::create_directories(root / "Plate");
    }
}

TEST_F(PlateLoaderTest, AMissingFolderLeavesThePlatesAsTheyWere) {
    fs::remove_all(root / "Plate");
    load(0);
    EXPECT_EQ(shown(front), nullptr);
}

}  // namespace
}  // namespace garagetest
