// The game's scene list as the player and the tools meet it: a scene that does not load is
// named on screen while the current one stays, `scenes check` names every listed scene that
// is missing or broken, and an unknown --scene lists the scenes there are.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/App.h"
#include "game/GameSetup.h"
#include "game/SceneNotice.h"
#include "host/Input.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Label.h"

namespace {

namespace fs = std::filesystem;

struct AppRun {
    int exit = 0;
    std::string out, err;
};

// Runs the game's entry point inside the test process with a made-up argument list and returns its
// exit code with both output streams. The arguments are taken by value because argv needs writable
// characters that live until the call is over.
AppRun runApp(std::vector<std::string> args) {
    std::vector<char*> argv;
    std::string name = "truckgame";
    argv.push_back(name.data());
    // Taken by reference: a copy would be gone after its round and leave a dangling pointer in
    // argv.
    for (auto& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    AppRun r;
    r.exit = game::runApp(static_cast<int>(argv.size()), argv.data());
    // Reading the captured text also ends the capture. Both streams must be read before returning,
    // or the next capture would clash with this one.
    r.out = ::testing::internal::GetCapturedStdout();
    r.err = ::testing::internal::GetCapturedStderr();
    return r;
}

// The log said it, but the player only saw a fresh game, or values gone.
TEST(SceneListTest, ADamagedSaveIsToldOnScreenAtTheStart) {
    host::Log::instance().setEcho(false);
    // A save of a game that has started: its first run is seeded.
    const std::string head =
        R"({"format": "truckgame-preferences", "version": 1, "entries": {"FirstRun": {"int": 3}, )";
    struct Case {
        std::string document;
        const char* said;  // nullptr: nothing
    };
    const Case cases[] = {
        {head + R"("Coins": {"int": 500}}})", nullptr},
        {head + R"("Coins": {"int": 500}, "LevelXP": {"int": 77.5}}})",
         game::SceneNotice::kSomeSavedValuesLost},
        {head + R"("Coins": {"int": 500}, "Star1)", game::SceneNotice::kSomeSavedValuesLost},
        {"\x89PNG not a store", game::SceneNotice::kSavedGameLost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        auto engine = game::makeEngine(host::MemoryStoreBackend::holding(c.document), TRUCKGAME_SOURCE_DIR);
        ASSERT_TRUE(engine->scenes->loadScene("Garage"));
        engine->frame(0.02f);
        host::Object* panel = engine->world.find("SceneNotice/Panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->activeInHierarchy(), c.said != nullptr);
        if (c.said) {
            EXPECT_EQ(engine->world.find("SceneNotice/Panel/Text")->get<host::Label>()->text, c.said);
        }
        // A save that could not be read at all starts a new game (the garage seeds it afresh).
        if (c.said == game::SceneNotice::kSavedGameLost) {
            EXPECT_NE(engine->prefs->getInt("Coins"), 500);
        } else {
            EXPECT_EQ(engine->prefs->getInt("Coins"), 500);
        }
    }
    host::Log::instance().setEcho(true);
}

TEST(SceneListTest, ASceneThatDoesNotLoadIsNamedOnScreenAndTheCurrentOneStays) {
    // The log is one shared instance for the process, so the echo is switched back on at the end
    // for the tests that follow.
    host::Log::instance().setEcho(false);
    auto engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
    ASSERT_TRUE(engine->scenes->loadScene("Garage"));
    engine->frame(0.02f);
    host::Object* panel = engine->world.find("SceneNotice/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());

    engine->scenes->addScene("harita5", "no-such-folder/harita5.json");  // listed, its file missing
    EXPECT_FALSE(engine->scenes->loadScene("harita5"));
    engine->frame(0.02f);
    EXPECT_EQ(engine->scenes->activeSceneName(), "Garage");
    EXPECT_TRUE(panel->activeInHierarchy());
    // Copied now, because the second failed load below puts another text into the same label.
    const std::string text = engine->world.find("SceneNotice/Panel/Text")->get<host::Label>()->text;
    // Taps go through it to the garage's buttons: the info button under it opens the tips.
    host::Object* tips = engine->world.find("Canvas/Tips");
    ASSERT_NE(tips, nullptr);
    // Closed first, so that finding the tips open afterwards can be due to the tap alone.
    tips->setActive(false);
    // Press and release get a frame each, so the engine sees the finger down before it sees it
    // lifted.
    engine->input->touchDown(1, 330, 70);
    engine->frame(0.02f);
    engine->input->touchUp(1, 330, 70);
    engine->frame(0.02f);
    EXPECT_TRUE(tips->activeSelf());
    EXPECT_NE(text.find("harita5"), std::string::npos) << text;

    // The other kind of failure: this name is not listed at all, while harita5 was listed with a
    // file that does not exist.
    EXPECT_FALSE(engine->scenes->loadScene("no such scene"));
    engine->frame(0.02f);
    EXPECT_NE(
        engine->world.find("SceneNotice/Panel/Text")->get<host::Label>()->text.find("not in the scene list"),
        std::string::npos);
    // It goes after a while, real time, and stays with the game across scene switches.
    for (int i = 0; i < 300; ++i) engine->frame(0.02f);
    // 300 frames of 0.02 are 6 seconds, by which time the notice must have hidden itself.
    EXPECT_FALSE(panel->activeSelf());
    ASSERT_TRUE(engine->scenes->loadScene("giris"));
    engine->frame(0.02f);
    // Compares the pointer, so the panel must be the same object and not one built anew for the
    // scene.
    EXPECT_EQ(engine->world.find("SceneNotice/Panel"), panel);
    host::Log::instance().setEcho(true);
}

// Gives each test a data folder of its own with an empty scenes folder in it, and removes the
// whole tree afterwards.
class ScenesCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/truckgame-scenes-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        data = pattern;
        fs::create_directories(data + "/scenes");
    }
    void TearDown() override { fs::remove_all(data); }
    void scene(const std::string& name, const std::string& text) {
        std::ofstream(data + "/scenes/" + name) << text;
    }
    std::string data;
};

// Writes eight good scenes and a broken drift, and leaves harita5 out. The check must therefore
// work from the game's own list, since the folder holds no trace of harita5.
TEST_F(ScenesCheckTest, NamesEveryListedSceneThatIsMissingOrDoesNotLoad) {
    const std::string fine = R"({"objects": [{"name": "A"}]})";
    for (const char* name :
         {"giris", "Garage", "harita1", "harita2", "harita3", "harita4", "serbest1", "Shop"})
        scene(std::string(name) + ".json", fine);
    scene("drift.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    const AppRun r = runApp({"scenes", "check", "--data", data});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.out.find("scene \"harita5\" is in the scene list but its file"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scene \"drift\" of the scene list does not load"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("unknown component class \"Nope\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("every scene loads"), std::string::npos);
    EXPECT_EQ(r.out.find("\"giris\""), std::string::npos);

    // Mends both faults in the same folder; the scene helper overwrites drift.json. Eight files
    // plus these two make the 10 that the closing message counts.
    scene("harita5.json", fine);
    scene("drift.json", fine);
    const AppRun ok = runApp({"scenes", "check", "--data", data});
    EXPECT_EQ(ok.exit, 0) << ok.out;
    EXPECT_NE(ok.out.find("every scene loads (10 in the scene list)"), std::string::npos) << ok.out;
}

// A bad argument ends with exit code 2, where a failed scene check gives 1, and it must be turned
// down before a picture is written.
TEST(SceneListTest, AnUnknownSceneOnTheCommandLineListsTheScenes) {
    const AppRun r = runApp({"--screenshot", ::testing::TempDir() + "/never.png", "--scene", "harita9"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("there is no scene \"harita9\"; the scenes are: giris, Garage, harita1"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(::testing::TempDir() + "/never.png"));
}

}  // namespace
