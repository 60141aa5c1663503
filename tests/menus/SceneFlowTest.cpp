// Loading screens, level activation and the scene list: the progress text from 0% to the
// switch, the held pre-load, the one level a map shows, and "garage" and "Garage" as one scene.
#include "MenusFixture.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "menus/LevelLoader.h"
#include "menus/LoadingScreens.h"
#include "menus/MainMenu.h"

namespace menustest {
namespace {

using SceneFlowTest = MenusFixture;

// Runs the loading components frame by frame and looks at the active scene, the pending switch,
// the log and the labels. Scene loads spread over several frames, so these tests allow a number of
// frames and then check the scene name. The level loaders work differently: they read a stored
// index and pick one object at the moment their holder is shown, so the store and the Levels list
// must be filled before that.
TEST_F(SceneFlowTest, LoadingScreenCountsUpThenSwitchesDirectly) {
    host::Label* text = label("Progress");
    text->setText("");
    host::Object* screen = panel("Screen", false);
    auto* loads = screen->add<game::LOADS>();
    loads->m_Text = text;
    screen->setActive(true);
    EXPECT_EQ(text->text, "");  // the load starts a frame later
    std::vector<std::string> seen;
    // A text is recorded only when it differs from the last one, so a step lasting several frames
    // appears once. The scene is checked again after each frame so that the label is not read once
    // the switch has happened. Ten frames bound the loop in case it never does.
    for (int i = 0; i < 10 && scenes.activeSceneName() != "harita1"; ++i) {
        frames(1);
        if (scenes.activeSceneName() != "harita1" && (seen.empty() || seen.back() != text->text))
            seen.push_back(text->text);
    }
    const std::vector<std::string> expected = {"Loading progress: 0%", "Loading progress: 25%",
                                               "Loading progress: 50%", "Loading progress: 75%",
                                               "MAPS LOADING..."};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(scenes.activeSceneName(), "harita1");
    EXPECT_TRUE(host::Log::instance().contains("Pro :0"));
}

TEST_F(SceneFlowTest, EntryLoadingScreenGoesToTheGarageThroughEitherName) {
    EXPECT_EQ(scenes.sceneIndex("garage"), scenes.sceneIndex("Garage"));
    host::Object* screen = panel("Screen");
    // The target is spelled "garage", yet the scene reports itself as "Garage" once it is active.
    EXPECT_EQ(screen->add<game::giris>()->target(), "garage");
    frames(8);
    EXPECT_EQ(scenes.activeSceneName(), "Garage");
}

TEST_F(SceneFlowTest, LoadingScreenOfAMissingSceneStaysAndStopsTrying) {
    ASSERT_TRUE(scenes.loadSceneFile("test/menu.json"));
    frames(1);
    host::Object* screen = panel("Screen");
    auto* loads = screen->add<game::LOADS>();
    host::Label* text = label("Progress");
    // Still in time, since no frame has run since the component was added.
    loads->m_Text = text;
    scenes.addScene("harita1", "no-such-folder/harita1.json");  // the list now points nowhere
    // Only messages from the load attempt itself may enter the count below.
    host::Log::instance().clear();
    frames(20);
    EXPECT_EQ(scenes.activeSceneName(), "menu");
    // The background load itself was refused: one refusal, not one a frame.
    int refusals = 0;
    for (const auto& line : host::Log::instance().lines())
        if (line.find("was not loaded") != std::string::npos) ++refusals;
    EXPECT_EQ(refusals, 1);
}

TEST_F(SceneFlowTest, HeldPreloadNeverSwitchesAndAnotherSwitchReplacesIt) {
    open("Garage");
    host::Object* pre = panel("Pre");
    pre->add<game::haritayukle>();
    frames(30);
    EXPECT_EQ(scenes.activeSceneName(), "Garage");
    // The other loads here switch within ten frames, so one still pending after thirty is being
    // held.
    EXPECT_TRUE(scenes.switchPending());
    auto* menu = panel("Menu")->add<game::MainMenu>();
    menu->Loading = panel("Loading", false);
    call(*menu, "LoadLevel", host::Value::ofString("giris"));
    EXPECT_TRUE(menu->Loading->activeSelf());
    frames(1);
    EXPECT_EQ(scenes.activeSceneName(), "giris");
}

TEST_F(SceneFlowTest, LevelActivationShowsOneLevelAndTheNearestEndOutsideTheList) {
    const struct {
        int stored;
        int shown;
        bool logged;
    } cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 2, true}, {7, 2, true}, {-1, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        for (bool map2 : {false, true}) {
            host::Log::instance().clear();
            prefs.setInt(map2 ? host::keys::kTruckLevelIDmap2 : host::keys::kTruckLevelID, c.stored);
            // The other map's key gets 1 as a decoy. With 7 stored, level 2 must show; a loader
            // reading the wrong key would show level 1.
            prefs.setInt(map2 ? host::keys::kTruckLevelID : host::keys::kTruckLevelIDmap2, 1);
            std::vector<host::Object*> levels = {panel("L0"), panel("L1"), panel("L2")};
            host::Object* holder = panel("Levels", false);
            game::LevelLoader* loader =
                map2 ? holder->add<game::Levelloaderiki>() : holder->add<game::LevelLoader>();
            // Has to come before the holder is shown, because the level is chosen right then; the
            // checks below run without a frame in between.
            loader->Levels = levels;
            holder->setActive(true);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(levels[static_cast<std::size_t>(k)]->activeSelf(), k == c.shown);
            // The log was cleared for this pass, so the one line belongs to an index outside 0 to
            // 2, such as 3 or -1.
            EXPECT_EQ(host::Log::instance().lines().size(), c.logged ? 1u : 0u);
            world.destroy(holder);
            for (auto* l : levels) world.destroy(l);
            frames(1);
        }
    }
}

TEST_F(SceneFlowTest, AMapWithItsOwnKeysShowsTheLevelOfItsOwnIndex) {
    prefs.setInt(host::keys::kTruckLevelID, 2);
    // The prefix is put in front of the plain key name. The plain key holds 2, so showing level 1
    // proves that the prefixed key was read.
    prefs.setInt("harita4TruckLevelID", 1);
    std::vector<host::Object*> levels = {panel("L0"), panel("L1"), panel("L2")};
    host::Object* holder = panel("Levels", false);
    auto* loader = holder->add<game::LevelLoader>();
    loader->Levels = levels;
    loader->keyPrefix = "harita4";
    holder->setActive(true);
    EXPECT_FALSE(levels[0]->activeSelf());
    EXPECT_TRUE(levels[1]->activeSelf());
    EXPECT_FALSE(levels[2]->activeSelf());
}

TEST_F(SceneFlowTest, FreshInstallShowsOnlyTheFirstLevelOfMapOne) {
    open("harita1");
    // Nothing is stored, so the index reads as 0. The levels here come from the scene itself and
    // not from the test.
    EXPECT_TRUE(world.find("Levels/Level0")->activeSelf());
    EXPECT_FALSE(world.find("Levels/Level1")->activeSelf());
    EXPECT_FALSE(world.find("Levels/Level2")->activeSelf());
}

}  // namespace
}  // namespace menustest
