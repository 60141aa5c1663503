// The settings panel, its loader, the screen settings and the weather on a full engine.
#include <gtest/gtest.h>

#include <memory>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Collider.h"
#include "host/render/Material.h"
#include "host/render/RenderSettings.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Toggle.h"
#include "missions/FirstRun.h"
#include "settings/QualityChoice.h"
#include "settings/Settings.h"
#include "settings/SettingsLoader.h"
#include "settings/Weather.h"

namespace settingstest {
namespace {

using host::Object;

// Each test gets an engine of its own over a store held in memory, so preferences start out empty
// and nothing carries over from one test to the next. The helpers only build objects; a test must
// run a frame before the panel has loaded the stored values into its controls.
class Panel : public ::testing::Test {
protected:
    Panel() : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)) {
        host::Log::instance().setEcho(false);
    }
    host::World& world() { return engine->world; }
    host::PrefStore& prefs() { return *engine->prefs; }
    // At the default step 20 frames make one second, which the weather tests count on.
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    host::Toggle* toggle(const char* name) { return world().createObject(name)->add<host::Toggle>(); }
    host::Dropdown* drop(const char* name) {
        auto* d = world().createObject(name)->add<host::Dropdown>();
        // Five options make 0 to 4 valid choices, so the tests can select 4, the last one.
        d->setOptions({"a", "b", "c", "d", "e"});
        return d;
    }
    // Wires all five controls before any frame runs, because the first frame is when the panel
    // fills them from the store. After clearScene a test has to call this again and use the new
    // pointers.
    game::Settings* panel() {
        auto* s = world().createObject("Panel")->add<game::Settings>();
        s->AmbientSound = toggle("Ambient");
        s->Shaft = toggle("Shaft");
        s->amplifyColor = toggle("Colour");
        s->qualityDrop = drop("Quality");
        s->resolutionDrop = drop("Resolution");
        return s;
    }
    host::AudioSource* ambient() {
        Object* o = world().createObject("Ambient");
        auto* a = o->add<host::AudioSource>();
        // With playOnAwake off the source cannot start by itself, so a playing sound shows that
        // the loader started it from the stored setting.
        a->playOnAwake = false;
        a->loop = true;
        a->clip = engine->assets.get<host::AudioClip>("clip", "ambient");
        o->add<game::SettingsLoader>()->AmbiantSound = a;
        return a;
    }
    std::unique_ptr<host::Engine> engine;
};

TEST_F(Panel, AFreshStoreShowsEverythingOffAndFirstRunSeedingTurnsTheAmbientOn) {
    game::Settings* s = panel();
    int changes = 0;
    // Counts the change events of this toggle. Nothing is stored and the toggle is already off, so
    // loading must not raise one.
    s->AmbientSound->changed.add([&](bool) { ++changes; }, nullptr);
    frames(1);
    EXPECT_FALSE(s->AmbientSound->isOn());
    EXPECT_FALSE(s->Shaft->isOn());
    // No quality chosen yet: the level the screen gets ("High" where no screen is told), shown
    // without storing it.
    EXPECT_EQ(s->qualityDrop->value(), 3);
    EXPECT_FALSE(prefs().hasKey("Quality"));
    EXPECT_EQ(changes, 0);

    // Drops the first panel but not the store, which belongs to the engine. What is written next
    // is therefore what the second panel loads.
    world().clearScene();
    game::seedFirstRun(prefs());
    prefs().setInt("Shaft", 1);  // anything but 3 is off
    prefs().setInt("amplifyColor", 3);
    prefs().setInt("Quality", 4);
    prefs().setInt("Resolution", 2);
    s = panel();
    // Bound to the new toggle before its first frame. The counter still stands at 0, so the single
    // change expected below comes from loading the seeded value.
    s->AmbientSound->changed.add([&](bool) { ++changes; }, nullptr);
    frames(1);
    EXPECT_TRUE(s->AmbientSound->isOn());
    EXPECT_EQ(changes, 1);  // an ordinary change: what the scene binds to it runs
    EXPECT_FALSE(s->Shaft->isOn());
    EXPECT_TRUE(s->amplifyColor->isOn());
    EXPECT_EQ(s->qualityDrop->value(), 4);
    EXPECT_EQ(s->resolutionDrop->value(), 2);
}

TEST_F(Panel, TheDropDownAndTheButtonsOfTheSameNameChooseAndStoreTheSameLevel) {
    game::Settings* s = panel();
    frames(1);
    const host::GraphicsSettings& g = engine->services.graphics;
    s->qualityDrop->setValue(4);
    // Moving the drop-down is followed by an explicit call, as a scene binding would make it; this
    // call stores the level and applies it.
    s->SetQualityLevel();
    EXPECT_EQ(prefs().getInt("Quality"), 4);
    EXPECT_EQ(g.qualityLevel(), 4);
    EXPECT_FALSE(g.lastChangeExpensive());
    // Pointers to member functions let one loop press all three buttons. Levels are compared by
    // name, so the test does not depend on the index each name has.
    const struct {
        void (game::Settings::*press)();
        const char* name;
    } buttons[] = {{&game::Settings::dusuk, "Low"},
                   {&game::Settings::orta, "Medium"},
                   {&game::Settings::yuksek, "High"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        (s->*b.press)();
        // Stops the test on a negative level: the cast to size_t below would turn -1 into a huge
        // index and read outside the names.
        ASSERT_GE(g.qualityLevel(), 0);
        EXPECT_EQ(g.qualityNames()[static_cast<std::size_t>(g.qualityLevel())], b.name);
        EXPECT_TRUE(g.lastChangeExpensive());
        EXPECT_EQ(prefs().getInt("Quality"), g.qualityLevel());
        // A button has to move the drop-down too, or the panel would show one level while another
        // is stored and in use.
        EXPECT_EQ(s->qualityDrop->value(), g.qualityLevel());
    }
    s->resolutionDrop->setValue(1);
    s->SetResolution();
    EXPECT_EQ(prefs().getInt("Resolution"), 1);
}

TEST_F(Panel, TheChosenQualityOutlastsEveryScenesStartUpAndAScreenWithoutOneGetsItsDefault) {
    // The wallet and the garage's controls, the interstitial, the entry menu: each sets a level
    // of its own as it starts.
    for (const char* scene : {"Garage", "harita1", "giris", "Shop"}) {
        SCOPED_TRACE(scene);
        // Stored anew for each scene, since the second half of every pass deletes the key.
        prefs().setInt("Quality", 4);
        ASSERT_TRUE(engine->scenes->loadScene(scene));
        frames(1);
        EXPECT_EQ(engine->services.graphics.qualityLevel(), 4) << "the stored choice";

        // With the key gone the same scene is loaded again, now for a phone screen. Level 2 is the
        // "Medium" that the DefaultQuality test expects for 915 by 412 at 2.6.
        prefs().deleteKey("Quality");
        engine->services.graphics.screenWidth = 915;
        engine->services.graphics.screenHeight = 412;
        engine->services.graphics.pixelRatio = 2.6f;
        ASSERT_TRUE(engine->scenes->loadScene(scene));
        frames(2);
        EXPECT_EQ(engine->services.graphics.qualityLevel(), 2) << "a phone's default";
        EXPECT_FALSE(prefs().hasKey("Quality")) << "a default is not a choice";
        // A size of 0 by 0 means that no screen was told, so the next scene does not begin with
        // the phone's size.
        engine->services.graphics.screenWidth = engine->services.graphics.screenHeight = 0;
    }
}

TEST(DefaultQuality, FollowsTheScreensSizeAndDensity) {
    struct Case {
        const char* screen;
        int width, height;
        float ratio;
        const char* level;
    };
    // Size and density count together. 2560 by 1440 at ratio 2 is 5120 by 2880 real pixels and
    // gets "Medium", while 3840 by 2160 at ratio 1 keeps "High". The phone gets the same level
    // either way up, and drops to "Low" when its ratio rises from 2.6 to 3.5.
    const Case cases[] = {
        {"not told (headless)", 0, 0, 1, "High"},       {"desktop window", 1280, 720, 1, "High"},
        {"4K desktop", 3840, 2160, 1, "High"},          {"tablet", 1180, 820, 2, "High"},
        {"phone, landscape", 915, 412, 2.6f, "Medium"}, {"phone, portrait", 412, 915, 2.6f, "Medium"},
        {"dense phone", 412, 915, 3.5f, "Low"},         {"HiDPI beyond 4K", 2560, 1440, 2, "Medium"},
    };
    for (const Case& c : cases) {
        // Fresh settings for each row, so no row sees the screen of the one before.
        host::GraphicsSettings g;
        g.screenWidth = c.width;
        g.screenHeight = c.height;
        g.pixelRatio = c.ratio;
        const int level = game::defaultQuality(g);
        ASSERT_GE(level, 0) << c.screen;
        EXPECT_EQ(g.qualityNames()[static_cast<std::size_t>(level)], c.level) << c.screen;
    }
}

TEST_F(Panel, TurningTheAmbientOffStopsItAtTheFrameEndAndTheNextSceneStaysSilent) {
    // Seeding stores 3 for the ambient sound, the value that counts as on; without it the loader
    // would leave the source silent.
    game::seedFirstRun(prefs());
    game::Settings* s = panel();
    host::AudioSource* sound = ambient();
    frames(1);
    EXPECT_TRUE(sound->isPlaying());
    s->AmbientSound->setIsOn(false);
    // Only asks for the save. The store still holds 3 right after the call and changes to 0 when
    // the frame ends.
    s->Set_AmbientSound();
    EXPECT_EQ(prefs().getInt("AmbientSound"), 3);  // not before the end of the frame
    frames(1);
    EXPECT_EQ(prefs().getInt("AmbientSound"), 0);
    EXPECT_FALSE(sound->isPlaying());

    // The next scene has a loader but no panel, so its silence can only come from the stored 0.
    world().clearScene();
    host::AudioSource* next = ambient();
    frames(2);
    EXPECT_FALSE(next->isPlaying());
}

TEST_F(Panel, ToggleSavesReadTheToggleAtTheFrameEnd) {
    game::Settings* s = panel();
    frames(1);
    s->Shaft->setIsOn(true);
    s->Set_Shaft();
    s->Shaft->setIsOn(false);  // changed back within the same frame
    s->amplifyColor->setIsOn(true);
    s->Set_AmplifyColor();
    frames(1);
    // Shaft was on when its save was requested but off again at the end of the frame, and the
    // later state is the one stored. On is written as 3, off as 0.
    EXPECT_EQ(prefs().getInt("Shaft"), 0);
    EXPECT_EQ(prefs().getInt("amplifyColor"), 3);
}

class Weather : public Panel {
protected:
    // Sets the seconds of sunshine and then of rain. The rain object starts inactive, so finding
    // it active later proves that the weather switched it on. Calling this again after clearScene
    // replaces the sky and rainObject pointers, which belonged to the old scene.
    game::havadurumu* timetable(float sunny, float rainy) {
        auto* settings = world().createObject("World")->add<host::RenderSettings>();
        sky = settings;
        rainObject = world().createObject("Rain");
        rainObject->setActive(false);
        auto* w = world().createObject("Weather")->add<game::havadurumu>();
        w->timeLeft = sunny;
        w->timegeri = rainy;
        w->yagmur = rainObject;
        w->gunes = engine->assets.get<host::Material>("material", "sky-sunny");
        w->rain = engine->assets.get<host::Material>("material", "sky-rain");
        return w;
    }
    host::RenderSettings* sky = nullptr;
    Object* rainObject = nullptr;
};

TEST_F(Weather, RainComesAndGoesOnceOnTheTimetable) {
    auto* w = timetable(1, 2);
    frames(19);  // 0.95 s
    EXPECT_FALSE(rainObject->activeSelf());
    EXPECT_EQ(sky->skybox, nullptr);  // the authored sky until the first switch
    // The twentieth frame completes the one second of sunshine: 20 x 0.05 = 1.
    frames(1);
    EXPECT_TRUE(rainObject->activeSelf());
    EXPECT_EQ(sky->skybox->name, "sky-rain");
    // At time scale 0 the 100 frames, 5 s unscaled, take nothing from the 2 s of rain.
    engine->world.time().setTimeScale(0);  // paused: the rain waits
    frames(100);
    EXPECT_TRUE(w->rainRunning());
    engine->world.time().setTimeScale(1);
    // 40 frames of 0.05 s use up the 2 s of rain. Afterwards neither phase runs, so the timetable
    // does not start over.
    frames(40);
    EXPECT_FALSE(rainObject->activeSelf());
    EXPECT_EQ(sky->skybox->name, "sky-sunny");
    EXPECT_FALSE(w->sunshineRunning());
    EXPECT_FALSE(w->rainRunning());
}

TEST_F(Weather, ZeroTimesSwitchTwiceInTheFirstFrameAndALongFrameSwitchesAtOnce) {
    auto* w = timetable(0, 0);
    frames(1);
    EXPECT_FALSE(rainObject->activeSelf());  // the rain never shows
    EXPECT_EQ(sky->skybox->name, "sky-sunny");
    EXPECT_FALSE(w->rainRunning());

    world().clearScene();
    w = timetable(300, 300);
    // One frame of 1000 s is longer than both phases together, 300 + 300 = 600 s, so both switches
    // fall into it.
    frames(1, 1000);
    EXPECT_LT(w->timeLeft, 0);
    EXPECT_LT(w->timegeri, 0);  // the same frame's time also counts against the rain
    EXPECT_FALSE(w->rainRunning());
}

TEST_F(Weather, TheGateHidesItsObjectsForThePlayerOnly) {
    Object* gate = world().createObject("Gate");
    auto* c = gate->add<host::Collider>();
    c->trigger = true;
    auto* h = gate->add<game::havas>();
    h->hava1 = world().createObject("Cloud1");
    h->hava2 = world().createObject("Cloud2");
    h->hava3 = world().createObject("Cloud3");
    Object* car = world().createObject("Car");
    auto* carCollider = car->add<host::Collider>();
    // The trigger is called directly, without a physics step. The car has no Player tag yet, so
    // the gate must leave its objects visible.
    h->onTriggerEnter(*carCollider);
    EXPECT_TRUE(h->hava1->activeSelf());
    car->setTag("Player");
    h->onTriggerEnter(*carCollider);
    EXPECT_FALSE(h->hava1->activeSelf());
    EXPECT_FALSE(h->hava3->activeSelf());
    h->onTriggerEnter(*carCollider);  // a second time changes nothing
    EXPECT_FALSE(h->hava2->activeSelf());
}

}  // namespace
}  // namespace settingstest
