// First-run seeding of the saved game through the main menu, and the whole-store reset.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/render/Camera.h"
#include "menus/MainUtility.h"
#include "missions/FirstRun.h"
#include "missions/LevelFixture.h"

namespace missionstest {
namespace {

namespace keys = host::keys;

// Runs the menu utility on an engine with an empty in-memory store. The shared log's echo is
// switched off for the test and restored afterwards.
class MainMenu : public ::testing::Test {
protected:
    MainMenu() : engine(makeTestEngine()), prefs(*engine->prefs) { host::Log::instance().setEcho(false); }
    ~MainMenu() override { host::Log::instance().setEcho(true); }

    // The menu scene opening: the utility's creation calls run as it goes live.
    game::MainUtility* openMenu() {
        // The utility is added while the tree is detached, so nothing runs until attach() makes
        // the whole tree live, as a scene load would.
        auto tree = engine->world.createDetached("MainMenu");
        auto* utility = tree->add<game::MainUtility>();
        engine->world.attach(std::move(tree));
        return utility;
    }

    // Declared before prefs, which refers into it: members are initialised in declaration order.
    std::unique_ptr<host::Engine> engine;
    host::PrefStore& prefs;
};

// The complete store after a first opening: 13 single keys plus five parts for each of ten
// vehicles, 63 entries in all.
std::map<std::string, host::PrefStore::Value> seeded() {
    std::map<std::string, host::PrefStore::Value> out = {
        {"FirstRun", 3},    {"CarLevelNum", 1},  {"BusLevelNum", 1}, {"TruckLevelNum", 1}, {"TruckColor0", 0},
        {"TruckColor1", 1}, {"AmbientSound", 3}, {"Sea", 3},         {"Car0", 3},          {"Bus0", 3},
        {"Truck0", 3},      {"Coins", 1000},     {"LevelXP", 1}};
    // The vehicle number comes first in the key, from "0Ring0" up to "9Roof0".
    for (int vehicle = 0; vehicle <= 9; ++vehicle)
        for (const char* part : {"Ring0", "Exhaust0", "Guard0", "Horn0", "Roof0"})
            out[std::to_string(vehicle) + part] = 3;
    return out;
}

// Comparing the whole map catches extra keys as well as missing ones. The lines after it spell out
// near misses, such as a tenth vehicle or a differently named part.
TEST_F(MainMenu, FirstOpeningSeedsExactlyTheStartingState) {
    EXPECT_EQ(prefs.getInt(keys::kFirstRun), 0);
    openMenu();
    EXPECT_EQ(prefs.entries(), seeded());
    EXPECT_EQ(prefs.getInt("7Horn0"), 3);
    EXPECT_FALSE(prefs.hasKey("7Rings0"));
    EXPECT_FALSE(prefs.hasKey("7Ringsticker0"));
    EXPECT_FALSE(prefs.hasKey("10Ring0"));
}

// A second opening in the same store must not overwrite what the player has earned since the
// first.
TEST_F(MainMenu, SeedsOnlyOnce) {
    openMenu();
    prefs.setInt(keys::kCoins, 1234);
    prefs.setInt(keys::kTruckLevelNum, 6);
    openMenu();
    EXPECT_EQ(prefs.getInt(keys::kCoins), 1234);
    EXPECT_EQ(prefs.getInt(keys::kTruckLevelNum), 6);
}

// With the first-run marker already at 3 the utility writes nothing, so only the two keys set here
// remain.
TEST_F(MainMenu, TheGarageShortSeedingSkipsTheFullOne) {
    prefs.setInt(keys::truck(0), 3);
    prefs.setInt(keys::kFirstRun, 3);
    openMenu();
    EXPECT_FALSE(prefs.hasKey(keys::kCoins));
    EXPECT_EQ(prefs.entries().size(), 2u);
}

// Deleting removes the first-run marker with everything else, and it is the marker's absence that
// lets the next opening seed again.
TEST_F(MainMenu, SeedsAgainAfterTheStoreIsDeleted) {
    openMenu();
    prefs.setInt(keys::kCoins, 77);
    prefs.setInt(keys::star(3), 4);
    game::deleteAllProgress(prefs);
    EXPECT_TRUE(prefs.entries().empty());
    EXPECT_EQ(prefs.getInt(keys::kFirstRun), 0);
    openMenu();
    EXPECT_EQ(prefs.entries(), seeded());
}

TEST_F(MainMenu, FixesQualityAndTheMainCameraAspectWhenItOpens) {
    host::GraphicsSettings& graphics = engine->services.graphics;
    graphics.setQualityLevel(0);
    // The cameras come after the utility in the scene, as a menu scene may order them.
    auto tree = engine->world.createDetached("MainMenu");
    tree->add<game::MainUtility>();
    host::Object* mainCamera = engine->world.createObject("Main Camera", tree.get());
    mainCamera->setTag(host::Camera::kMainCameraTag);
    auto* menuCamera = mainCamera->add<host::Camera>();
    auto* overlayCamera = engine->world.createObject("Overlay Camera", tree.get())->add<host::Camera>();
    engine->world.attach(std::move(tree));
    // Already applied by attach(), before any frame has run.
    EXPECT_EQ(graphics.qualityLevel(), 3);

    // A 4:3 window: the device's aspect reaches every camera but the menu's own.
    graphics.cameraAspect = 4.0f / 3.0f;
    engine->frame(1 / 60.f);
    // The menu camera keeps 16:9, about 1.778, while the overlay camera takes the window's 1.333.
    EXPECT_FLOAT_EQ(menuCamera->aspect(), 1.7777778f);
    EXPECT_FLOAT_EQ(overlayCamera->aspect(), 4.0f / 3.0f);
}

}  // namespace
}  // namespace missionstest
