// Level selection, the pause menu and the results panel's actions: locks, best times and
// star marks, the confirmation, pause only after the fade-in, and what each results button
// stores and loads.
#include <limits>
#include <cmath>

#include "MenusFixture.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/Services.h"
#include "menus/LevelSelect.h"
#include "menus/PauseMen.h"
#include "menus/Success.h"
#include "missions/ParkingManager.h"

namespace menustest {
namespace {

// Length of the per-level lists that LevelSelectTest::make() fills, and of the stored and expected
// tables in the star test. Raising it needs new rows in both tables: an expected entry without an
// initialiser would be a null pointer.
constexpr int kLevels = 6;

// Builds a level screen and a pause menu under one hidden root and switches the root on last, so
// both components have their fields wired before they first become active. Tests write the store
// before calling make(), because the locks, marks and times are checked straight after it without
// a frame in between.
class LevelSelectTest : public MenusFixture {
protected:
    void make(const std::string& keyPrefix = "") {
        root = panel("Menus", false);
        pause = root->add<game::PauseMen>();
        // Short enough that run(0.2f), which is 12 frames, gets past the fade in the test that
        // pauses the game.
        pause->fadeTime = 0.1f;
        pause->PauseMenu = panel("PauseMenu", false, root);
        host::Object* screen = panel("LevelSelect", true, root);
        select = screen->add<game::LevelSelect>();
        for (int i = 0; i < kLevels; ++i) {
            const std::string n = std::to_string(i);
            select->Locks.push_back(panel("Lock" + n, true, screen));
            select->star1Level.push_back(panel("A" + n, true, screen));
            // The second mark starts hidden and the other two shown, so every level begins as
            // "*-*". No star count from 0 to 3 gives that pattern, so an untouched row can be told
            // from an updated one.
            select->star2Level.push_back(panel("B" + n, false, screen));
            select->star3Level.push_back(panel("C" + n, true, screen));
            select->bestTime.push_back(label("Best" + n, screen));
        }
        select->selectDialog = panel("Dialog", false, screen);
        select->loading = panel("Loading", false, screen);
        select->keyPrefix = keyPrefix;
        root->setActive(true);
    }
    // Reads one level's three mark objects in order as text, '*' for shown and '-' for hidden, so
    // that two stars read "**-".
    std::string marks(int level) const {
        const auto i = static_cast<std::size_t>(level);
        std::string s;
        for (auto* list : {&select->star1Level, &select->star2Level, &select->star3Level})
            s += (*list)[i]->activeSelf() ? '*' : '-';
        return s;
    }

    host::Object* root = nullptr;
    game::PauseMen* pause = nullptr;
    game::LevelSelect* select = nullptr;
};

// The stored number counts open levels while SelectLevel takes an index from zero. With 3 stored,
// indexes 0 to 2 are open, so 3 is the first refused pick and 2 the last accepted one.
TEST_F(LevelSelectTest, OpenLevelsLoseTheirLockAndALockedPickDoesNothing) {
    prefs.setInt(host::keys::kTruckLevelNum, 3);
    make();
    EXPECT_EQ(select->temp, 3);
    for (int i = 0; i < kLevels; ++i)
        EXPECT_EQ(select->Locks[static_cast<std::size_t>(i)]->activeSelf(), i >= 3) << i;
    call(*select, "SelectLevel", host::Value::ofInt(3));
    EXPECT_FALSE(select->selectDialog->activeSelf());
    call(*select, "SelectLevel", host::Value::ofInt(2));
    EXPECT_TRUE(select->selectDialog->activeSelf());
    EXPECT_EQ(select->tempID, 2);
}

TEST_F(LevelSelectTest, AMapWithItsOwnKeysShowsAndStartsItsOwnLevels) {
    open("harita1");
    prefs.setInt(host::keys::kTruckLevelNum, 5);
    // Map 1 gets values that differ from the other map's. A screen that read the unprefixed keys
    // would show "***" and five open levels instead of "*--" and one.
    prefs.setInt(host::keys::star(0), 3);
    prefs.setInt("harita3Star0", 1);
    prefs.setFloat("harita3TruckMinutes0", 1);
    prefs.setFloat("harita3TruckSeconds0", 7);
    // A fresh map: only its first level is open, whatever map 1 has opened.
    make("harita3");
    EXPECT_EQ(select->temp, 1);
    EXPECT_EQ(marks(0), "*--");
    EXPECT_EQ(select->bestTime[0]->text, "01:07");
    call(*select, "SelectLevel", host::Value::ofInt(1));
    EXPECT_FALSE(select->selectDialog->activeSelf());
    // The second make() builds another set of objects beside the first and repoints select, so the
    // calls below run on a screen that started with two open levels. Index 1, refused just above,
    // is now accepted.
    prefs.setInt("harita3TruckLevelNum", 2);
    make("harita3");
    call(*select, "SelectLevel", host::Value::ofInt(1));
    call(*select, "SelectLevelNow");
    EXPECT_EQ(prefs.getInt("harita3TruckLevelID"), 1);
    // The choice went to the prefixed key only; map 1's own level index must stay as it was.
    EXPECT_EQ(prefs.getInt(host::keys::kTruckLevelID), 0);
}

TEST_F(LevelSelectTest, StarMarksFollowTheStoredCountAndBetterFinishesKeepTheScenes) {
    // The last two counts lie outside 0 to 3. They must leave the marks as the scene set them,
    // neither clearing the row nor filling it.
    const int stored[kLevels] = {3, 2, 1, 0, 5, 4};
    for (int i = 0; i < kLevels; ++i) prefs.setInt(host::keys::star(i), stored[i]);
    make();
    // The scene set "*-*" on every level.
    const char* expected[kLevels] = {"***", "**-", "*--", "---", "*-*", "*-*"};
    for (int i = 0; i < kLevels; ++i) EXPECT_EQ(marks(i), expected[i]) << "stars " << stored[i];
}

TEST_F(LevelSelectTest, BestTimesShowMinutesAndWholeSeconds) {
    prefs.setFloat(host::keys::truckMinutes(0), 2);
    // Seconds are cut, not rounded: 5.9 shows as 05. With 59.99 below, rounding would give the
    // impossible reading 12:60.
    prefs.setFloat(host::keys::truckSeconds(0), 5.9f);
    prefs.setFloat(host::keys::truckMinutes(1), 12);
    prefs.setFloat(host::keys::truckSeconds(1), 59.99f);
    prefs.setFloat(host::keys::truckMinutes(2), 0);
    prefs.setFloat(host::keys::truckSeconds(2), 10);
    make();
    EXPECT_EQ(select->bestTime[0]->text, "02:05");
    EXPECT_EQ(select->bestTime[1]->text, "12:59");
    EXPECT_EQ(select->bestTime[2]->text, "00:10");
    EXPECT_EQ(select->bestTime[3]->text, "00:00");  // never finished
}

TEST_F(LevelSelectTest, BestTimesThatAreNotNumbersShowAsNeverFinished) {
    const float odd[] = {NAN, INFINITY, -INFINITY};
    for (int i = 0; i < 3; ++i) {
        prefs.setFloat(host::keys::truckMinutes(i), odd[i]);
        // The seconds take the same table backwards, which pairs NaN with minus infinity, infinity
        // with infinity, and minus infinity with NaN. Each value is thus tried in both fields.
        prefs.setFloat(host::keys::truckSeconds(i), odd[2 - i]);
    }
    make();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(select->bestTime[static_cast<std::size_t>(i)]->text, "00:00") << i;
}

TEST_F(LevelSelectTest, ConfirmingStoresTheLevelResumesAndReloads) {
    open("harita1");
    prefs.setInt(host::keys::kTruckLevelNum, 3);
    make();
    run(0.2f);
    call(*pause, "Pause");
    // A hard stop, because the later check that the scale is back to 1 proves nothing unless the
    // clock really stood still here.
    ASSERT_EQ(world.time().timeScale(), 0);
    call(*select, "SelectLevel", host::Value::ofInt(2));
    call(*select, "SelectLevelNow");
    EXPECT_TRUE(select->loading->activeSelf());
    EXPECT_EQ(world.time().timeScale(), 1);
    EXPECT_EQ(prefs.getInt(host::keys::kTruckLevelID), 2);
    frames(1);
    EXPECT_EQ(scenes.activeSceneName(), "harita1");
    // The active scene was harita1 before the reload as well, so its name alone cannot show that
    // the choice took effect. Level2 being on and Level0 off does.
    EXPECT_TRUE(world.find("Levels/Level2")->activeSelf());
    EXPECT_FALSE(world.find("Levels/Level0")->activeSelf());
}

// Builds the pause menu with each panel hidden, wires it under a hidden root and then activates
// it. fadeTime is left at the component's default here, so these tests must run about three
// seconds before they can pause.
class PauseTest : public MenusFixture {
protected:
    void make() {
        host::Object* root = panel("Pause", false);
        pause = root->add<game::PauseMen>();
        pause->PauseMenu = panel("PauseMenu", false);
        pause->mobileControlls = panel("Controls", false);
        pause->startFade = panel("Fade", false);
        pause->LoadingText = label("PleaseWait");
        pause->LoadingText->object().setActive(false);
        // Time starts at half speed so that a test can see the menu put it back to 1 when it
        // becomes active.
        world.time().setTimeScale(0.5f);
        root->setActive(true);
    }
    game::PauseMen* pause = nullptr;
};

TEST_F(PauseTest, FadeCoversTheStartAndPauseWaitsForItsEnd) {
    make();
    EXPECT_TRUE(pause->startFade->activeSelf());
    EXPECT_EQ(world.time().timeScale(), 1);
    tapKey(host::KeyCode::Escape);  // during the fade: nothing
    EXPECT_FALSE(pause->PauseMenu->activeSelf());
    EXPECT_EQ(world.time().timeScale(), 1);
    // This is 183 frames, and the tap above already used two, so about 3.08 seconds have passed
    // when the fade is checked.
    run(3.05f);
    EXPECT_FALSE(pause->startFade->activeSelf());
    EXPECT_TRUE(pause->started());
    tapKey(host::KeyCode::Escape);
    EXPECT_TRUE(pause->PauseMenu->activeSelf());
    EXPECT_EQ(world.time().timeScale(), 0);
    call(*pause, "Resume");
    EXPECT_FALSE(pause->PauseMenu->activeSelf());
    // make() created the controls hidden, so finding them shown means the menu switched them on
    // itself.
    EXPECT_TRUE(pause->mobileControlls->activeSelf());
    EXPECT_EQ(world.time().timeScale(), 1);
}

// Both ways out are taken from a paused game, where the time scale is 0. It has to be 1 again
// before the switch, or the next scene would start frozen.
TEST_F(PauseTest, RetryAndExitSayPleaseWaitAndLeaveAtFullSpeed) {
    open("harita1");
    make();
    run(3.1f);
    call(*pause, "Pause");
    call(*pause, "Retry");
    EXPECT_EQ(pause->LoadingText->text, "Please Wait...");
    EXPECT_FALSE(pause->PauseMenu->activeSelf());
    EXPECT_EQ(world.time().timeScale(), 1);
    // The action only queues the load, and the next frame carries it out. That is why the text and
    // the time scale can still be read from the old menu above.
    EXPECT_TRUE(scenes.switchPending());
    frames(1);
    EXPECT_EQ(scenes.activeSceneName(), "harita1");

    // Exit needs a new menu with its own fade, since the first one was used up by Retry and the
    // scene has changed since.
    make();
    run(3.1f);
    call(*pause, "Pause");
    call(*pause, "Exit");
    EXPECT_TRUE(pause->LoadingText->object().activeSelf());
    EXPECT_EQ(pause->LoadingText->text, "Please Wait...");
    EXPECT_EQ(world.time().timeScale(), 1);
    frames(1);
    EXPECT_EQ(scenes.activeSceneName(), "Garage");
}

// Builds a results panel with just its loading label wired. The label's text is not set here, so a
// test can tell which actions write to it.
class SuccessTest : public MenusFixture {
protected:
    void make() {
        host::Object* root = panel("Results", false);
        success = root->add<game::Success>();
        success->LoadingTXT = label("Loading");
        root->setActive(true);
    }
    game::Success* success = nullptr;
};

// The stored index and the level shown are separate things. Continue stores 10 + 1 = 11 without
// asking how many levels the map has, and the scene then picks the nearest level it does have when
// it loads.
TEST_F(SuccessTest, ContinueRaisesTheLevelIndexWhateverItWasAndReloads) {
    open("harita1");
    prefs.setInt(host::keys::kTruckLevelID, 10);
    make();
    call(*success, "Continue");
    EXPECT_EQ(success->LoadingTXT->text, "Loading...");
    EXPECT_EQ(prefs.getInt(host::keys::kTruckLevelID), 11);
    // Empties the log so that the message looked for below can only come from this reload.
    host::Log::instance().clear();
    frames(1);
    EXPECT_EQ(scenes.activeSceneName(), "harita1");
    // Map 1 has eleven levels: its last one is shown, and the log says why.
    EXPECT_TRUE(world.find("Levels/Level10")->activeSelf());
    EXPECT_TRUE(
        host::Log::instance().contains("level 11 is not one of the 11 levels of this map: showing level 10"));

    make();
    call(*success, "Continuemap2");
    // The second map counts under its own key, from 0 to 1. The first map's index is still 11, so
    // showing level 10 did not write the lower number back.
    EXPECT_EQ(prefs.getInt(host::keys::kTruckLevelIDmap2), 1);
    EXPECT_EQ(prefs.getInt(host::keys::kTruckLevelID), 11);

    // A map with its own keys raises its own index only.
    make();
    // Set after the panel is already active, which works because the prefix is read when Continue
    // is called.
    success->keyPrefix = "harita3";
    call(*success, "Continue");
    EXPECT_EQ(prefs.getInt("harita3TruckLevelID"), 1);
    EXPECT_EQ(prefs.getInt(host::keys::kTruckLevelID), 11);
    EXPECT_EQ(prefs.getInt(host::keys::kTruckLevelIDmap2), 1);
}

// Adding one to the largest int would overflow, which is undefined behaviour in C++. Both keys
// must therefore stay at the maximum, and the scene must still find a level to show for such an
// index.
TEST_F(SuccessTest, ContinueHoldsALevelIndexAtTheTopOfTheRange) {
    open("harita1");
    constexpr int kMax = std::numeric_limits<int>::max();
    prefs.setInt(host::keys::kTruckLevelID, kMax);
    prefs.setInt(host::keys::kTruckLevelIDmap2, kMax);
    make();
    call(*success, "Continue");
    call(*success, "Continuemap2");
    EXPECT_EQ(prefs.getInt(host::keys::kTruckLevelID), kMax);
    EXPECT_EQ(prefs.getInt(host::keys::kTruckLevelIDmap2), kMax);
    frames(1);
    EXPECT_TRUE(world.find("Levels/Level10")->activeSelf()) << "the map's last level";
}

// One row per action: its name, the scene active one frame later, and the label's text right after
// the call. The two rows with no text are actions that leave the label alone.
TEST_F(SuccessTest, EachActionLoadsItsScene) {
    const struct {
        const char* op;
        const char* scene;
        const char* text;
    } cases[] = {{"Retry", "harita1", "Loading..."},
                 {"Exit", "Garage", "Loading..."},
                 {"anamenu", "Garage", ""},
                 {"oyungir", "Garage", ""},
                 {"Continueson", "Garage", "Loading..."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // Every round starts from harita1 again. Otherwise the Garage left by the round before
        // would satisfy the next row even if its action loaded nothing.
        open("harita1");
        make();
        call(*success, c.op);
        EXPECT_EQ(success->LoadingTXT->text, c.text);
        frames(1);
        EXPECT_EQ(scenes.activeSceneName(), c.scene);
    }
    EXPECT_EQ(prefs.getInt(host::keys::sehir(2)), 1);  // finishing map 1 opened map 2
}

// The panel finds its manager by itself during the first frame, through the object tagged
// "Manager". A press before that must be harmless, and afterwards each press flips the helper.
TEST_F(SuccessTest, HelperQualityAndStorePages) {
    host::Object* managerObject = panel("Manager");
    managerObject->setTag("Manager");
    auto* manager = managerObject->add<game::ParkingManager>();
    manager->Helper = panel("Helper", false);
    make();
    call(*success, "ActiveHelper");  // before the end of the first frame: no manager yet
    EXPECT_FALSE(manager->Helper->activeSelf());
    frames(1);
    EXPECT_EQ(success->manager, manager);
    call(*success, "ActiveHelper");
    EXPECT_TRUE(manager->Helper->activeSelf());
    call(*success, "ActiveHelper");
    EXPECT_FALSE(manager->Helper->activeSelf());

    // Starts away from 0 so that the action has to change the level to pass.
    engine->services.graphics.setQualityLevel(3);
    call(*success, "kalitele");
    EXPECT_EQ(engine->services.graphics.qualityLevel(), 0);
}

// An address field is read at each press, so the test can change it between calls. While it is
// untouched the page comes from the settings, a full address is opened as it stands, and a
// setting's name is looked up first.
TEST_F(SuccessTest, StorePagesComeFromTheSettingsUnlessTheSceneSetsThem) {
    engine->services.config.set("store.rateUs", "https://store.example/rate");
    engine->services.config.set("store.moreGames", "https://store.example/more");
    make();
    call(*success, "oyver");
    call(*success, "more");
    success->rateUrl = "https://scene.example/rate";  // a scene's own address is kept
    call(*success, "oyver");
    success->moreUrl = "store.rateUs";  // or a page named by its setting
    call(*success, "more");
    const std::vector<std::string> opened = {"https://store.example/rate", "https://store.example/more",
                                             "https://scene.example/rate", "https://store.example/rate"};
    // The whole list is compared, so order and number count too: four presses, four pages, the
    // last being the rate page that moreUrl now names.
    EXPECT_EQ(engine->services.application.openedUrls(), opened);
}

TEST_F(SuccessTest, AStorePageMissingFromTheSettingsOpensNothingAndSaysSo) {
    engine->services.config.set("store.rateUs", "");
    make();
    // Cleared after make() so that the message below must come from the button press.
    host::Log::instance().clear();
    call(*success, "oyver");
    EXPECT_TRUE(engine->services.application.openedUrls().empty());
    EXPECT_TRUE(
        host::Log::instance().contains("menus: no store address for \"store.rateUs\" in the game's settings"));
}

}  // namespace
}  // namespace menustest
