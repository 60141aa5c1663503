// The main menu's utility actions, the map choice, the tutorial pages and the tag-found
// switches: what each button shows, stores and loads.
#include <limits>

#include "MenusFixture.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/Services.h"
#include "menus/InfoPanels.h"
#include "menus/MainUtility.h"
#include "menus/SmallSwitches.h"
#include "menus/mapkontrol.h"
#include "menus/maps.h"
#include "missions/win.h"

namespace menustest {
namespace {

using MainMenuTest = MenusFixture;

TEST_F(MainMenuTest, BackKeyTogglesTheQuitPanelAndTheDeveloperKeyAddsCoins) {
    // Set before the menu is created. The E key gives coins in a build whose settings turn the
    // developer keys on.
    engine->services.config.set(host::GameConfig::kDeveloperKeys, "true");
    host::Object* quit = panel("Quit", false);
    auto* menu = panel("Menu")->add<game::MainUtility>();
    // The menu is already active at this point; the field only has to be in place before the first
    // back key press.
    menu->exitMenu = quit;
    EXPECT_EQ(prefs.getInt(host::keys::kCoins), 1000);  // seeded on creation
    tapKey(host::KeyCode::Escape);
    EXPECT_TRUE(quit->activeSelf());
    tapKey(host::KeyCode::Escape);
    EXPECT_FALSE(quit->activeSelf());
    tapKey(host::KeyCode::E);
    // tapKey presses for one frame and releases for the next, so these are two separate presses
    // and the award is added twice.
    tapKey(host::KeyCode::E);
    EXPECT_EQ(prefs.getInt(host::keys::kCoins), 1000 + 2 * game::MainUtility::kDeveloperCoins);
}

TEST_F(MainMenuTest, TheDeveloperKeyHoldsTheCoinsAtTheTopOfTheRange) {
    engine->services.config.set(host::GameConfig::kDeveloperKeys, "true");
    panel("Menu")->add<game::MainUtility>();
    // Written after the menu exists, because creating it seeds the coins. One below the maximum
    // leaves room for a single coin, so a larger award has to be cut off instead of overflowing.
    prefs.setInt(host::keys::kCoins, std::numeric_limits<int>::max() - 1);
    tapKey(host::KeyCode::E);
    EXPECT_EQ(prefs.getInt(host::keys::kCoins), std::numeric_limits<int>::max());
}

// The two components answer to the same action names, but "yuksek" means level 4 in the menu and 3
// on the results panel. Merging their presets would change one of the screens.
TEST_F(MainMenuTest, QualityPresetsOfTheMenuAndOfTheResultsPanelDiffer) {
    auto* menu = panel("Menu")->add<game::MainUtility>();
    auto* results = panel("Results")->add<game::win>();
    const struct {
        host::Component* c;
        const char* op;
        int level;
    } cases[] = {{menu, "yuksek", 4},  {results, "yuksek", 3}, {menu, "orta", 2},
                 {results, "orta", 2}, {menu, "dusuk", 0},     {results, "dusuk", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.c->typeName()) + "." + c.op);
        call(*c.c, c.op);
        EXPECT_EQ(engine->services.graphics.qualityLevel(), c.level);
    }
}

TEST_F(MainMenuTest, ShowHideToggleAndSceneActions) {
    auto* menu = panel("Menu")->add<game::MainUtility>();
    host::Object* target = panel("Target", false);
    // Actions called by name take their argument as a host::Value, so the target is wrapped once
    // and passed to all four calls.
    const host::Value t = host::Value::ofObject(target);
    call(*menu, "SetTrue", t);
    EXPECT_TRUE(target->activeSelf());
    call(*menu, "ToggleObject", t);
    EXPECT_FALSE(target->activeSelf());
    call(*menu, "ToggleObject", t);
    EXPECT_TRUE(target->activeSelf());
    call(*menu, "SetFalse", t);
    EXPECT_FALSE(target->activeSelf());

    menu->Loading = panel("Loading", false);
    call(*menu, "LoadLevel", host::Value::ofString("Garage"));
    // The overlay has to be up as soon as the call returns, since the old scene stays on screen
    // while the new one loads.
    EXPECT_TRUE(menu->Loading->activeSelf());
    frames(1);
    EXPECT_NE(scenes.activeSceneName(), "Garage");  // in the background: a few frames
    // Five frames in all. Actions that load directly, such as the results panel's, have switched
    // after one.
    frames(4);
    EXPECT_EQ(scenes.activeSceneName(), "Garage");
}

// Three calls, two pages: a setting's name is replaced by the address stored under it, and
// anything that is already an address goes through unchanged.
TEST_F(MainMenuTest, OpenURLTakesAnAddressOrTheNameOfAStorePageInTheSettings) {
    engine->services.config.set("store.moreGames", "https://store.example/more");
    engine->services.config.set("store.rateUs", "");
    auto* menu = panel("Menu")->add<game::MainUtility>();
    call(*menu, "OpenURL", host::Value::ofString("store.moreGames"));
    call(*menu, "OpenURL", host::Value::ofString("https://scene.example/page"));
    call(*menu, "OpenURL", host::Value::ofString("store.rateUs"));  // empty in these settings: nothing
    const std::vector<std::string> opened = {"https://store.example/more", "https://scene.example/page"};
    EXPECT_EQ(engine->services.application.openedUrls(), opened);
}

// A browser page cannot close its tab, and a build may have no store page to rate the game on:
// the entry menu then offers neither, and the back key opens no quit confirmation.
TEST_F(MainMenuTest, QuitAndRateUsAreOfferedOnlyWhereTheyCanBeDone) {
    struct Case {
        bool canQuit;
        std::string rateUs;
    };
    // The first case has a rate page but cannot quit, the second can quit but has no page, and the
    // third has both. Each button is thus seen hidden while the other is shown.
    for (const Case& c :
         {Case{false, "https://store.example/rate"}, Case{true, ""}, Case{true, "https://s.example/r"}}) {
        SCOPED_TRACE(std::string("canQuit ") + (c.canQuit ? "yes" : "no") + ", store.rateUs \"" + c.rateUs +
                     "\"");
        // The ability to quit and the address must be set before the scene opens, because the
        // buttons are checked as the entry menu left them after its first frame.
        engine->services.application.setCanQuit(c.canQuit);
        engine->services.config.set("store.rateUs", c.rateUs);
        prefs.setInt(host::keys::kFirstRun, 3);
        open("giris");
        // Uses activeInHierarchy, so an object inside a hidden panel counts as not shown. A
        // missing path fails the test and returns false, which avoids a null dereference.
        const auto shown = [&](const std::string& path) {
            host::Object* o = world.find(path);
            EXPECT_NE(o, nullptr) << path;
            return o && o->activeInHierarchy();
        };
        EXPECT_EQ(shown("Canvas/MainMenu/Quit"), c.canQuit);
        EXPECT_EQ(shown("Canvas/MainMenu/Rate"), !c.rateUs.empty());
        tapKey(host::KeyCode::Escape);
        EXPECT_EQ(shown("Canvas/ExitMenu"), c.canQuit);
        if (c.canQuit) {
            EXPECT_TRUE(shown("Canvas/ExitMenu/Yes"));
            // Closes the confirmation again, so that all three cases reach the next step with it
            // hidden.
            tapKey(host::KeyCode::Escape);
        }
        // Reached anyway (a script, an old scene): where the game cannot quit, the
        // confirmation goes and the entry menu stays.
        host::Object* exitMenu = world.find("Canvas/ExitMenu");
        ASSERT_NE(exitMenu, nullptr);
        exitMenu->setActive(true);
        call(*world.find("Menu")->get<game::MainUtility>(), "Exit");
        // Where quitting is possible the panel stays up after Exit; where it is not, Exit hides
        // it. Both outcomes equal canQuit.
        EXPECT_EQ(exitMenu->activeSelf(), c.canQuit);
        EXPECT_TRUE(shown("Canvas/MainMenu"));
    }
}

// A canvas draws its panels in order: the confirmations the profile form leads to (its Delete
// saved data, the back key's quit) come after it, so they open over it, not under it.
TEST_F(MainMenuTest, TheConfirmationsOpenOverTheProfileForm) {
    open("giris");
    host::Object* profile = world.find("Canvas/Profile");
    ASSERT_NE(profile, nullptr);
    for (const char* path : {"Canvas/DeleteConfirm", "Canvas/ExitMenu"}) {
        host::Object* confirmation = world.find(path);
        ASSERT_NE(confirmation, nullptr) << path;
        // Sibling indexes only compare within one parent, so this must hold for the order check
        // below to mean anything.
        EXPECT_EQ(confirmation->parent(), profile->parent()) << path;
        EXPECT_GT(confirmation->siblingIndex(), profile->siblingIndex())
            << path << " opens under the profile form";
    }
}

TEST_F(MainMenuTest, DeletingTheSavedGameOpensTheGarageOnTheStoreOfAFirstStart) {
    // A first start on a second engine: the entry menu, then the garage.
    auto first = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
    // Builds the reference store by playing a first start: each scene gets three frames, enough
    // for its objects to begin and write their starting values.
    for (const char* scene : {"giris", "Garage"}) {
        ASSERT_TRUE(first->scenes->loadScene(scene));
        for (int i = 0; i < 3; ++i) first->frame(kDt);
    }

    // A game under way, deleted from the entry menu, which opens the garage.
    open("giris");
    // Three kinds of progress that a first start does not have: extra coins, opened levels and an
    // owned part. All must be gone afterwards.
    prefs.setInt(host::keys::kCoins, 77000);
    prefs.setInt(host::keys::kTruckLevelNum, 9);
    prefs.setInt(host::keys::partOwned(0, host::keys::PartKind::Exhaust, 4), 3);
    auto* del = panel("Delete")->add<game::sil>();
    call(*del, "sils");
    // One frame for the scene switch and one more for the garage's objects to write their starting
    // values into the emptied store.
    frames(2);
    EXPECT_EQ(scenes.activeSceneName(), "Garage");
    // Comparing every entry catches both a key that survived the deletion and one that a first
    // start writes but this path does not, without a list of keys to maintain.
    EXPECT_EQ(prefs.entries(), first->prefs->entries());
    EXPECT_EQ(prefs.getInt(host::keys::kCoins), 1000);
}

TEST_F(MainMenuTest, KapatAndGereksizHideTheirObjectWhenCreated) {
    host::Object* map = panel("Map");
    host::Object* city = panel("City");
    // The holder is hidden while its components get their targets. Activating it is what makes
    // them hide those objects, so a field set later would come too late.
    host::Object* holder = panel("Holder", false);
    holder->add<game::kapat>()->harita = map;
    holder->add<game::gereksiz>()->sehir = city;
    holder->setActive(true);
    EXPECT_FALSE(map->activeSelf());
    EXPECT_FALSE(city->activeSelf());
}

// What one call of make() built, so a test can hold on to the objects of a particular screen.
// map[k] is the object for map k + 2, since the first map has none.
struct MapScreen {
    host::Object* map[4];
    host::Object* locks;
    host::Object* loading;
    host::Button* button5;
    game::mapkontrol* control;
};

// Builds the map choice from hidden holder to active screen. The stored map flags decide what
// shows at activation, so a test that changes a flag must call make() again to see it.
class MapChoiceTest : public MenusFixture {
protected:
    MapScreen make() {
        MapScreen m{};
        host::Object* holder = panel("MapChoice", false);
        // Names and slots run from map2 in slot 0 to map5 in slot 3. They start shown, so a closed
        // map is one the component has hidden.
        for (int k = 0; k < 4; ++k) m.map[k] = panel("map" + std::to_string(k + 2));
        m.locks = panel("Locks", false);
        m.loading = panel("Loading", false);
        m.button5 = button("City5");
        m.control = holder->add<game::mapkontrol>();
        m.control->map2 = m.map[0];
        m.control->map3 = m.map[1];
        m.control->map4 = m.map[2];
        m.control->map5 = m.map[3];
        m.control->locks = m.locks;
        m.control->loading = m.loading;
        m.control->mapbuton5 = m.button5;
        holder->setActive(true);
        return m;
    }
};

TEST_F(MapChoiceTest, FreshInstallHasEveryMapButTheFirstClosed) {
    MapScreen m = make();
    for (auto* o : m.map) EXPECT_FALSE(o->activeSelf()) << o->name();
    EXPECT_FALSE(m.button5->interactable());
    for (const char* op : {"sehiriki", "sehiruc", "sehirdort"}) {
        SCOPED_TRACE(op);
        // Hidden again before each action, or the notice left by the previous one would let the
        // next pass without doing anything.
        m.locks->setActive(false);
        call(*m.control, op);
        EXPECT_TRUE(m.locks->activeSelf());
        EXPECT_FALSE(m.loading->activeSelf());
    }
}

TEST_F(MapChoiceTest, TheTestActionOpensMapTwoWhichThenLoads) {
    {
        // This screen is only needed to write the flag. It was built while map 2 was closed, so
        // the check is made on a second one below.
        MapScreen m = make();
        call(*m.control, "ikitest");
    }
    EXPECT_EQ(prefs.getInt(host::keys::sehir(2)), 1);
    MapScreen m = make();
    EXPECT_TRUE(m.map[0]->activeSelf());
    EXPECT_FALSE(m.map[1]->activeSelf());
    std::string refused;
    // The handler keeps a reference to refused, so that string must outlive every load attempt,
    // including the one finished by the frames at the end.
    scenes.loadFailed.add([&](const std::string& why) { refused = why; });
    // The second map's scene is asked for; when its file cannot be loaded the manager refuses
    // it and the loading overlay goes away again.
    scenes.addScene("harita2", "no-such-map.json");
    call(*m.control, "sehiriki");
    EXPECT_FALSE(m.locks->activeSelf());
    EXPECT_NE(refused.find("harita2"), std::string::npos) << refused;
    EXPECT_FALSE(m.loading->activeSelf());
    // Registers the same name again with a file that does load. Its content does not matter here,
    // only that the scene called harita2 becomes active.
    scenes.addScene("harita2", "Garage.json");
    call(*m.control, "sehiriki");
    // Unlike after the refused attempt, the overlay stays up, because this load was accepted and
    // is still running.
    EXPECT_TRUE(m.loading->activeSelf());
    frames(5);
    EXPECT_EQ(scenes.activeSceneName(), "harita2");
}

// The counterpart of the fresh install, where the button is disabled: one stored flag both shows
// map 5 and leaves its button usable.
TEST_F(MapChoiceTest, FifthMapOpenKeepsItsButton) {
    prefs.setInt(host::keys::sehir(5), 1);
    MapScreen m = make();
    EXPECT_TRUE(m.map[3]->activeSelf());
    EXPECT_TRUE(m.button5->interactable());
}

TEST_F(MainMenuTest, MapOverlayPauseFreezesTimedSequences) {
    host::Object* piece = panel("Piece");
    piece->setTag("rawmap");
    // Same tag but hidden, so it must not be collected. If it were, "ac" would reveal a piece that
    // the scene had meant to keep hidden.
    host::Object* hiddenPiece = panel("HiddenPiece", false);
    hiddenPiece->setTag("rawmap");
    auto* overlay = panel("Overlay")->add<game::maps>();
    ASSERT_EQ(overlay->W1P.size(), 1u);  // only the shown pieces, left as they were
    EXPECT_TRUE(piece->activeSelf());
    call(*overlay, "kapat");
    EXPECT_FALSE(piece->activeSelf());
    call(*overlay, "ac");
    EXPECT_TRUE(piece->activeSelf());

    host::Object* info = panel("Info");
    info->setTag("bilgi");
    auto* finder = panel("Finder")->add<game::bilgigaraj>();
    call(*overlay, "dur");
    EXPECT_EQ(world.time().timeScale(), 0);
    // 120 frames pass, far more than the wait needs, but with the time scale at 0 they add nothing
    // to it.
    run(2);
    EXPECT_EQ(finder->respawns, nullptr);  // its one-second wait stands still
    call(*overlay, "devam");
    EXPECT_EQ(world.time().timeScale(), 1);
    // 66 frames at normal speed, just over the one second the finder waits, so it finds its target
    // only after time runs again.
    run(1.1f);
    EXPECT_EQ(finder->respawns, info);
}

// The page counter and the visible page part company at the end: the counter runs to 8 while page
// 7 stays on screen. Next is disabled only by a press that finds the counter already at 8.
TEST_F(MainMenuTest, TutorialPagesStopAtTheSeventhAndTheEighthPressDisablesNext) {
    host::Object* holder = panel("Tutorial", false);
    auto* tutorial = holder->add<game::bilgi>();
    host::Object* pages[7];
    for (int k = 0; k < 7; ++k) pages[k] = panel("Page" + std::to_string(k + 1), k == 0);
    tutorial->bilgi1 = pages[0];
    tutorial->bilgi2 = pages[1];
    tutorial->bilgi3 = pages[2];
    tutorial->bilgi4 = pages[3];
    tutorial->bilgi5 = pages[4];
    tutorial->bilgi6 = pages[5];
    tutorial->bilgi7 = pages[6];
    tutorial->next = button("Next");
    holder->setActive(true);
    // Gives the page's number when exactly one is shown. Otherwise it gives minus the count, so
    // two open pages read as -2 and none as 0, neither of which can match an expected page.
    auto shown = [&] {
        int n = 0, which = 0;
        for (int k = 0; k < 7; ++k)
            if (pages[k]->activeSelf()) ++n, which = k + 1;
        return n == 1 ? which : -n;
    };
    // Press 1 shows page 2 and press 6 shows page 7, with the page before hidden each time.
    for (int press = 1; press <= 6; ++press) {
        call(*tutorial, "ileri");
        EXPECT_EQ(shown(), press + 1);
    }
    call(*tutorial, "geri");  // stays where it is
    EXPECT_EQ(shown(), 7);
    call(*tutorial, "ileri");  // seventh press
    EXPECT_EQ(tutorial->page(), 8);
    EXPECT_EQ(shown(), 7);
    EXPECT_TRUE(tutorial->next->interactable());
    call(*tutorial, "ileri");  // eighth
    EXPECT_EQ(tutorial->page(), 8);
    EXPECT_FALSE(tutorial->next->interactable());
    // Going back neither turns the page nor enables Next again, so the tutorial stays on its last
    // page.
    call(*tutorial, "geri");
    EXPECT_EQ(shown(), 7);
    EXPECT_FALSE(tutorial->next->interactable());
}

TEST_F(MainMenuTest, TagFoundSwitchesWaitASecondAndKeepASceneSetTarget) {
    host::Object* info = panel("Info");
    info->setTag("bilgi");
    host::Object* mirror = panel("Mirror");
    mirror->setTag("dikiz");
    auto* garageInfo = panel("GarageInfo")->add<game::bilgigaraj>();
    auto* rearView = panel("RearView")->add<game::dikiz>();
    host::Object* own = panel("Own");
    auto* preset = panel("Preset")->add<game::dikiz>();
    // Set while the one-second wait is still running. The lookup must respect it even though an
    // object with the matching tag exists.
    preset->respawns = own;
    info->setActive(false);
    run(0.5f);
    call(*garageInfo, "ac");  // nothing to show yet
    EXPECT_FALSE(info->activeSelf());
    info->setActive(true);
    // Together with the half second above this makes 66 frames, just past the wait. The info
    // object was shown again beforehand, so it is active when the lookup comes.
    run(0.6f);
    EXPECT_EQ(garageInfo->respawns, info);
    EXPECT_EQ(rearView->respawns, mirror);
    EXPECT_EQ(preset->respawns, own);
    call(*rearView, "kapat");
    EXPECT_FALSE(mirror->activeSelf());
    call(*rearView, "ac");
    EXPECT_TRUE(mirror->activeSelf());

    // guncelle() looks again only for an unset target.
    rearView->respawns = nullptr;
    call(*rearView, "guncelle");
    run(1.1f);
    EXPECT_EQ(rearView->respawns, mirror);
}

TEST_F(MainMenuTest, EveryInfoObjectSwitchKeepsObjectsHiddenAfterItsSecondLook) {
    host::Object* a = panel("A");
    a->setTag("bilgi");
    host::Object* b = panel("B");
    b->setTag("bilgi");
    auto* all = panel("All")->add<game::kapatyeni>();
    EXPECT_EQ(all->W1P.size(), 2u);
    // 72 frames, enough to get past the second look before anything is hidden.
    run(1.2f);
    call(*all, "kapat");
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // Two more seconds with both objects hidden. A further search that kept only shown objects
    // would empty the list, and "ac" could then bring neither back.
    run(2);
    call(*all, "ac");
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
}

}  // namespace
}  // namespace menustest
