// Pictures made the way the --screenshot command makes them: the level as it starts, or
// as a scenario script leaves it; and the window loop's handling of time and quitting.
#include "Stage.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/desktop/DesktopApp.h"
#include "platform/headless/FileStoreBackend.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace rendertest {
namespace {

namespace fs = std::filesystem;

// A decoded PNG, top row first.
struct Png {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Picture::Pixel at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

bool readPng(const std::string& path, Png& out) {
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &n, 4);
    if (!data) return false;
    out.rgba.assign(data, data + static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    stbi_image_free(data);
    return true;
}

platform::EngineFactory factory() {
    return [] { return game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR); };
}

class Screenshot : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        // One folder per process: two test runs on one machine must not see each other's files.
        folder = fs::path(::testing::TempDir()) /
                 ("shots-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // Our own window's context again: the screenshot opened and closed one of its own.
    void TearDown() override {
        if (window_) window_->makeCurrent();
    }
    int shoot(platform::ScreenshotOptions o, std::string& said) {
        o.width = 320;
        o.height = 180;
        std::ostringstream out, err;
        const int code = platform::takeScreenshot(factory(), o, out, err);
        said = out.str() + err.str();
        return code;
    }
    std::string script(const std::string& name, const std::string& text) {
        const fs::path p = folder / name;
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path folder;
};

TEST_F(Screenshot, PictureShowsWhereTheScriptLeftTheGame) {
    const std::string level = std::string(TRUCKGAME_SOURCE_DIR) + "/scenes/test/parking.json";
    std::string said;
    platform::ScreenshotOptions start;
    start.file = (folder / "start.png").string();
    start.scene = level;
    ASSERT_EQ(shoot(start, said), 0) << said;

    // Parked and scored: the results panel fills the middle of the screen.
    platform::ScreenshotOptions done;
    done.file = (folder / "done.png").string();
    done.scenario = script("park.txt", "scene " + level + "\nmove Truck 0 0 44\nrun 5.5\nexpect shown Canvas/FinishMenu\n");
    ASSERT_EQ(shoot(done, said), 0) << said;

    Png a, b;
    ASSERT_TRUE(readPng(start.file, a));
    ASSERT_TRUE(readPng(done.file, b));
    EXPECT_EQ(a.width, 320);
    EXPECT_EQ(a.height, 180);
    const Picture::Pixel panel = b.at(160, 120);
    EXPECT_NEAR(panel.r, 0x1b, 4);
    EXPECT_NEAR(panel.g, 0x27, 4);
    EXPECT_NEAR(panel.b, 0x33, 4);
    // The middle one of five gold stars for a clean park, where the level was before.
    auto gold = [](Picture::Pixel p) { return p.r > 180 && p.g > 130 && p.b < 90; };
    EXPECT_TRUE(gold(b.at(160, 47)));
    EXPECT_FALSE(gold(a.at(160, 47)));

    // The working copy of the script is gone again; only the script and the pictures stay.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
    EXPECT_EQ(files, 3);
}

TEST_F(Screenshot, FailedCheckOrUnloadableSceneIsReported) {
    const std::string level = std::string(TRUCKGAME_SOURCE_DIR) + "/scenes/test/parking.json";
    struct Case {
        const char* name;
        std::string scene, scenario;
        int code;
        bool picture;
        const char* says;
    };
    const Case cases[] = {
        {"failed check", "", script("fails.txt", "scene " + level + "\nexpect shown Canvas/FinishMenu\n"), 1, true,
         "0 passed, 1 failed"},
        {"missing scene", (folder / "nowhere.json").string(), "", 1, false, "nowhere.json"},
        {"missing script", "", (folder / "nowhere.txt").string(), 1, false, "nowhere.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScreenshotOptions o;
        o.file = (folder / (std::string(c.name) + ".png")).string();
        o.scene = c.scene;
        o.scenario = c.scenario;
        std::string said;
        EXPECT_EQ(shoot(o, said), c.code);
        EXPECT_EQ(fs::exists(o.file), c.picture);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
}

TEST_F(Screenshot, WindowLoopPlaysUntilTheGameQuitsAndSavesTheStore) {
    const std::string store = (folder / "store").string();
    {
        auto engine = game::makeEngine(std::make_unique<platform::FileStoreBackend>(store), TRUCKGAME_SOURCE_DIR);
        // Quitting at once: the loop still loads the scene and plays a frame.
        engine->services.application.quit();
        engine->prefs->setInt("WindowTest", 7);
        platform::PlayOptions o;
        o.scene = std::string(TRUCKGAME_SOURCE_DIR) + "/scenes/test/parking.json";
        o.window.width = 320;
        o.window.height = 180;
        o.window.hidden = true;
        o.window.vsync = false;
        o.stats = true;
        std::ostringstream out, err;
        EXPECT_EQ(platform::playInWindow(*engine, o, out, err), 0) << err.str();
        EXPECT_EQ(engine->scenes->activeSceneName(), "parking");
        EXPECT_NE(out.str().find("draw calls"), std::string::npos) << out.str();
        // The machine's clock was the loop's; the engine is left with one that outlives it.
        EXPECT_EQ(&engine->services.clock(), &engine->manualClock);
        // On disk before the engine goes: the loop flushed it.
        host::PrefStore reopened(std::make_unique<platform::FileStoreBackend>(store));
        EXPECT_EQ(reopened.getInt("WindowTest"), 7);
    }
}

TEST_F(Screenshot, AWindowOutOfSightHoldsPlayAndLetsGoWhenTheLoopEnds) {
    auto engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
    engine->services.application.quit();
    platform::PlayOptions o;
    o.scene = std::string(TRUCKGAME_SOURCE_DIR) + "/scenes/test/parking.json";
    o.window.width = 320;
    o.window.height = 180;
    o.window.hidden = true;  // as a minimised window: nobody sees it
    o.window.vsync = false;
    std::ostringstream out, err;
    ASSERT_EQ(platform::playInWindow(*engine, o, out, err), 0) << err.str();
    EXPECT_EQ(engine->world.time().frameCount(), 1u);
    EXPECT_GT(engine->world.time().realtime(), 0);
    EXPECT_EQ(engine->world.time().time(), 0) << "the frame played held";
    EXPECT_FALSE(engine->world.time().playHeld()) << "the engine outlives the window's hold";
}

TEST(FrameTime, StallsCountAsATenthOfASecond) {
    struct Case {
        double measured;
        float game;
    };
    for (const Case c : {Case{0.0166, 0.0166f}, Case{0.1, 0.1f}, Case{0.35, 0.1f}, Case{3600, 0.1f}, Case{0, 0},
                         Case{-0.01, 0}})
        EXPECT_FLOAT_EQ(platform::gameFrameTime(c.measured), c.game) << c.measured;
}

}  // namespace
}  // namespace rendertest
