// The level's trigger zones and panels in a running engine: zones reached by a body moved
// in and out of them, buttons called by their registered names as the scenes call them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Math.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Registry.h"
#include "host/Services.h"
#include "host/Value.h"
#include "host/World.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/Material.h"
#include "host/render/RenderSettings.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Label.h"
#include "host/ui/Slider.h"
#include "host/vehicle/VehicleController.h"
#include "missions/ParkingManager.h"
#include "missions/Statistics.h"
#include "missions/Timer.h"
#include "missions/TriggersRegistration.h"
#include "missions/dur.h"
#include "missions/finishmap.h"
#include "missions/gorevler.h"
#include "missions/modifiye.h"
#include "missions/parket.h"
#include "missions/win.h"
#include "missions/yon.h"
#include "support/CallByName.h"

namespace game {
namespace {

using host::Object;
using host::Value;
using host::Vec3;

constexpr float kFrame = 0.25f;  // exact in binary, so counted seconds come out exact
// Bodies wait here until a test moves them. The parking zone is 4 m across at the origin, so a 2 m
// body parked 60 m off along z does not touch it.
const Vec3 kFarAway{0, 0, 60};

// A data folder whose scenes folder has a small scene for every name in the game's list.
class ScratchData {
public:
    // The folder name joins the process id, the suite name and the test name, so test processes
    // running side by side do not share files. A folder left under the same name is cleared first,
    // because stale scenes would otherwise mix with the ones written here. The scenes folder must
    // exist before the loop, since write() opens files without creating directories.
    ScratchData() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() / ("triggers_tests_" + std::to_string(getpid()) + "_" +
                                                          info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "scenes");
        for (const char* name : {"giris", "Garage", "harita1", "harita2", "harita3", "harita4", "harita5",
                                 "serbest1", "drift", "Shop"})
            write(std::string(name) + ".json", R"({"objects": [{"name": "Marker"}]})");
    }
    // The error_code overload keeps a failed removal from throwing, which inside a destructor
    // would end the whole test program.
    ~ScratchData() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string folder() const { return root_.string(); }
    // Creates or replaces one scene file and returns its full path for loading by file. The stream
    // is a temporary that closes at the end of its statement, so the text is on disk before the
    // path is returned. Binary mode keeps the bytes as given.
    std::string write(const std::string& sceneFile, const std::string& text) const {
        const auto path = root_ / "scenes" / sceneFile;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

private:
    std::filesystem::path root_;
};

// Gives each test its own engine with preferences held in memory and a scratch data folder, so
// saved counters and scenes do not carry over between tests. Tests build their objects with the
// helpers, then advance time with frames(); what a component does at its start or on contact is
// checked after at least one frame.
class TriggersTest : public ::testing::Test {
protected:
    // The engine is built from data.folder(), so the scratch scenes must already be written by
    // then. Registering the triggers afterwards is what lets call() and the scene files reach them
    // by name.
    TriggersTest() : engine(makeEngine(std::make_unique<host::MemoryStoreBackend>(), data.folder())) {
        registerTriggers(engine->registry);
    }

    host::World& world() { return engine->world; }
    host::Services& services() { return engine->services; }
    host::PrefStore& prefs() { return *engine->prefs; }

    // A trigger volume 4 m across.
    Object* zone(const std::string& name, Vec3 at = {}) {
        Object* z = world().createObject(name);
        z->setPosition(at);
        auto* c = z->add<host::Collider>();
        c->size = {4, 2, 4};
        c->trigger = true;
        return z;
    }
    // A kinematic body with the tag on its collider's own object; it goes where it is put.
    Object* body(const std::string& tag, Vec3 at = kFarAway) {
        Object* b = world().createObject(tag + " body");
        b->setTag(tag);
        b->setPosition(at);
        b->add<host::Rigidbody>()->setKinematic(true);
        b->add<host::Collider>()->size = {2, 2, 2};
        return b;
    }
    // The active state is set at creation, before a frame has run, so components see the panel
    // shown or hidden from their first frame.
    Object* panel(const std::string& name, bool shown) {
        Object* p = world().createObject(name);
        p->setActive(shown);
        return p;
    }
    // The default "-" is text that the tested components do not write, so a label still reading
    // "-" has not been touched.
    host::Label* label(const std::string& name, const std::string& text = "-") {
        auto* l = world().createObject(name)->add<host::Label>();
        l->text = text;
        return l;
    }
    // Runs n frames of equal length. With the default step four frames make one second, so
    // frames(20) covers 5 s.
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    // Goes through the registry rather than calling the member, so a missing or misspelt
    // registration shows up as well as a wrong result.
    void call(host::Component& c, const std::string& operation, const Value& arg = Value::none()) {
        callByName(engine->registry, c, operation, arg);
    }

    // Declared before the engine on purpose: members are built in this order and destroyed in
    // reverse, so the folder exists before the engine is made and is removed only after the engine
    // is gone.
    ScratchData data;
    std::unique_ptr<host::Engine> engine;
};

// ---- parking zone ----

class ParketTest : public TriggersTest {
protected:
    // Builds a tagged manager, the zone at the origin and a truck outside it. Both panels begin
    // hidden. The closing frame lets the components start while the zone is empty, so each test
    // begins its count with its own driveIn().
    ParketTest() {
        Object* m = world().createObject("Manager");
        m->setTag("Manager");
        manager = m->add<ParkingManager>();
        finis = panel("finis", false);
        sayac = panel("sayac", false);
        digits = label("digits");
        auto* p = zone("ParkZone")->add<parket>();
        p->finis = finis;
        p->sayac = sayac;
        p->text = digits;
        truck = body("Player");
        frames(1);
    }
    // Moving the truck only sets its position; the zone reacts in a following frame, so a test has
    // to call frames() before it checks anything.
    void driveIn() { truck->setPosition({}); }
    void driveOut() { truck->setPosition(kFarAway); }

    ParkingManager* manager = nullptr;
    Object* finis = nullptr;
    Object* sayac = nullptr;
    host::Label* digits = nullptr;
    Object* truck = nullptr;
};

// At 0.25 s a frame, four seconds are exactly 16 frames. The frame in which the truck arrives
// already counts, so the first text shown stands for 3.75 s left.
TEST_F(ParketTest, FourSecondsInsideCountDownWithHalvesToEvenThenParkTheVehicle) {
    driveIn();
    std::vector<std::string> shown;
    for (int i = 0; i < 16; ++i) {
        frames(1);
        shown.push_back(digits->text);
        // The first fifteen frames must leave the level unfinished with the counter panel up. The
        // sixteenth brings the time to zero and is checked after the loop, where the two panels
        // have changed places.
        if (i < 15) {
            ASSERT_FALSE(manager->isFinish) << "after " << (i + 1) * kFrame << " s";
            ASSERT_TRUE(sayac->activeSelf());
            ASSERT_FALSE(finis->activeSelf());
        }
    }
    // Seconds left 3.75, 3.5, ... 0: 3.5 reads 4, 2.5 and 1.5 read 2, 0.5 reads 0.
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "4", "3", "3", "3", "2", "2", "2", "2", "2", "1", "1",
                                               "1", "0", "0", "0"}));
    EXPECT_TRUE(manager->isFinish);
    EXPECT_TRUE(finis->activeSelf());
    EXPECT_FALSE(sayac->activeSelf());
}

// A visit that breaks off just before the end must leave nothing behind: neither a count that runs
// on nor a head start for the next visit.
TEST_F(ParketTest, LeavingWithTimeLeftStopsTheCountAndComingBackStartsFromFour) {
    driveIn();
    // Nineteen frames of 0.2 s make 3.8 s, which leaves 0.2 s of the four.
    frames(19, 0.2f);  // 0.2 s left
    ASSERT_FALSE(manager->isFinish);
    driveOut();
    frames(1);
    EXPECT_FALSE(sayac->activeSelf());
    // Eight frames are 2 s, ten times what was left, so a count still running would have finished
    // by now.
    frames(8);
    EXPECT_FALSE(manager->isFinish) << "the count went on outside the zone";

    driveIn();
    frames(1);
    EXPECT_TRUE(sayac->activeSelf());
    EXPECT_EQ(digits->text, "4");
    // With the frame above this makes 15 frames, or 3.75 s. A count resumed from 0.2 s would have
    // finished long before; a fresh one needs the sixteenth frame below.
    frames(14);  // 3.75 s inside
    EXPECT_FALSE(manager->isFinish);
    frames(1);
    EXPECT_TRUE(manager->isFinish);
    EXPECT_TRUE(finis->activeSelf());
}

// The lower-case "player" shows that the tag comparison minds case, and "win" is the tag that the
// goal trigger answers to, which means nothing here.
TEST_F(ParketTest, BodiesNotTaggedPlayerDoNothing) {
    for (const char* tag : {"Car", "player", "win", "Untagged"}) {
        SCOPED_TRACE(tag);
        Object* other = body(tag, {});
        // Five seconds is longer than the four that park the player's truck, so a count started by
        // mistake would run to its end and be seen.
        frames(20);
        EXPECT_FALSE(sayac->activeSelf());
        EXPECT_FALSE(manager->isFinish);
        EXPECT_FALSE(finis->activeSelf());
        EXPECT_EQ(digits->text, "-");
        // The body is removed and a frame run so that the next tag enters an empty zone.
        world().destroy(other);
        frames(1);
    }
}

// ---- goal trigger and results panel ----

TEST_F(TriggersTest, GoalBodyShowsTheLevelSuccessfulPanel) {
    // The player's body goes in first and stays there, so the panel's later appearance can only
    // come from the body tagged "win" joining it.
    Object* success = panel("levelbasarili", false);
    zone("Goal")->add<win>()->levelbasarili = success;
    body("Player", {});
    frames(3);
    EXPECT_FALSE(success->activeSelf()) << "only the goal body counts";
    body("win", {});
    frames(1);
    EXPECT_TRUE(success->activeSelf());
}

TEST_F(TriggersTest, WeatherZeroToThreeSetsTheSkyAndOtherIndexesLeaveIt) {
    // The scene's assets belong to the engine, which outlives its scene.
    auto material = [&](const char* name) {
        // The assets hold the shared pointer and the test keeps plain pointers, which stay valid
        // as long as the engine does. They also serve as identities when the sky is compared
        // below.
        return host::addMaterial(engine->assets, std::make_shared<host::Material>(name));
    };
    host::Material *before = material("before"), *sunset = material("sunset"), *cloudy = material("cloudy"),
                   *hot = material("hot"), *cold = material("cold");
    auto* sky = world().createObject("Lighting")->add<host::RenderSettings>();
    auto* w = world().createObject("Results")->add<win>();
    w->gunbatimi = sunset;
    w->parcali = cloudy;
    w->gunessicak = hot;
    w->kapalisoguk = cold;
    const struct {
        int index;
        host::Material* expected;
    } cases[] = {{0, sunset}, {1, cloudy}, {2, hot}, {3, cold}, {4, before}, {-1, before}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // The sky is put back before each call. Without that, index 4 would find the material left
        // by index 3, and an ignored index could not be told from a wrong one.
        sky->skybox = before;
        call(*w, "havadurumu", Value::ofInt(c.index));
        EXPECT_EQ(sky->skybox, c.expected);
    }
}

TEST_F(TriggersTest, QualityButtonsSetTheGraphicsQualityLevel) {
    auto* w = world().createObject("Results")->add<win>();
    const struct {
        const char* operation;
        Value arg;
        int expected;
    } cases[] = {{"kalite", Value::ofInt(4), 4},
                 {"kalite", Value::ofInt(0), 0},
                 {"yuksek", Value::none(), 3},
                 {"orta", Value::none(), 2},
                 {"dusuk", Value::none(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // Level 1 is not the expected result of any row, so a button that does nothing fails its
        // row instead of passing on the level left by the row before.
        services().graphics.setQualityLevel(1);
        call(*w, c.operation, c.arg);
        EXPECT_EQ(services().graphics.qualityLevel(), c.expected);
    }
}

TEST_F(TriggersTest, SceneButtonsLoadTheirScenes) {
    // Loading a scene clears the world's ordinary objects. The object with the buttons has to be
    // kept across loads, or w would dangle after the first one.
    Object* results = world().createObject("Results");
    world().keepAcrossLoads(results);
    auto* w = results->add<win>();
    // Starting from harita3, which no button in the table loads, makes the first "home" a real
    // change of scene. The rows then follow one another without naming the same scene twice in a
    // row.
    ASSERT_TRUE(engine->scenes->loadScene("harita3"));
    frames(1);
    const struct {
        const char* operation;
        const char* scene;
    } cases[] = {{"home", "giris"},     {"serbest", "serbest1"}, {"levelsec", "Garage"},
                 {"mapbir", "harita1"}, {"map2", "harita2"},     {"home", "giris"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        call(*w, c.operation);
        // The load asked for by the button is carried out by the time this frame ends, so the
        // active scene is read after it.
        frames(1);
        EXPECT_EQ(engine->scenes->activeSceneName(), c.scene);
    }
}

// Two scenes are tried, so a retry button tied to one fixed scene would fail. The scene's name
// alone cannot show a reload, because it is the same before and after.
TEST_F(TriggersTest, RetryLoadsTheCurrentSceneAgain) {
    Object* results = world().createObject("Results");
    world().keepAcrossLoads(results);
    auto* w = results->add<win>();
    for (const char* scene : {"harita2", "Shop"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(engine->scenes->loadScene(scene));
        frames(1);
        // This object is not in the scene file and is not kept across loads. A real reload removes
        // it and brings Marker back from the file; a button that did nothing would leave Stray in
        // place.
        world().createObject("Stray");
        call(*w, "tekrargame");
        frames(1);
        EXPECT_EQ(engine->scenes->activeSceneName(), scene);
        EXPECT_EQ(engine->scenes->activeSceneIndex(), engine->scenes->sceneIndex(scene));
        EXPECT_EQ(world().find("Stray"), nullptr) << "the scene was not loaded again";
        EXPECT_NE(world().find("Marker"), nullptr);
    }
}

TEST_F(TriggersTest, StoreButtonsOpenTheAddressesOfTheGameSettings) {
    auto* w = world().createObject("Results")->add<win>();
    // This is a reference to the live list, so it grows with each address opened and need not be
    // fetched again after a call.
    const auto& opened = services().application.openedUrls();
    services().config.set("store.rateUs", "https://store.example/rate");
    services().config.set("store.moreGames", "https://store.example/more");
    call(*w, "rateus");
    call(*w, "moreoyun");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://store.example/rate");
    EXPECT_EQ(opened[1], "https://store.example/more");

    // The setting store.rateUs is still filled in at this point, so the check shows that an
    // address set on the component wins over the setting.
    w->rateUrl = "https://example.com/truck";  // a scene's own address is kept
    call(*w, "rateus");
    EXPECT_EQ(opened.back(), "https://example.com/truck");

    // Two addresses from the settings and one from the component make three. The call with an
    // empty setting must add no fourth and leave a message in the log instead.
    services().config.set("store.moreGames", "");
    call(*w, "moreoyun");
    EXPECT_EQ(opened.size(), 3u) << "an empty address was opened";
    EXPECT_TRUE(host::Log::instance().contains(
        "win: no store address for \"store.moreGames\" in the game's settings"));
}

TEST_F(TriggersTest, QuitAndDeleteDataButtons) {
    auto* w = world().createObject("Results")->add<win>();
    // One whole number, one fraction and one text are stored, so the wipe is shown to cover every
    // kind of value used here, not just the counters.
    prefs().setInt(host::keys::kCoins, 1000);
    prefs().setFloat(host::keys::truckMinutes(3), 1.5f);
    prefs().setString(host::keys::kUsername, "Ayse");
    call(*w, "verilerisil");
    EXPECT_TRUE(prefs().entries().empty());
    // Deleting the data must not close the game as well; that request is made only by the call
    // below.
    EXPECT_FALSE(services().application.quitRequested());
    call(*w, "ciks");
    EXPECT_TRUE(services().application.quitRequested());
}

// ---- map overlay ----

TEST_F(TriggersTest, MapOverlayHidesTheRawMapPiecesAtStartAndSwitchesThemAll) {
    std::vector<Object*> pieces;
    for (const char* name : {"piece1", "piece2"}) {
        pieces.push_back(world().createObject(name));
        pieces.back()->setTag("rawmap");
    }
    // The third piece sits below another object, so the overlay has to find tagged objects at any
    // depth and not only at the top of the scene.
    Object* holder = world().createObject("Overlay");
    pieces.push_back(world().createObject("piece3", holder));
    pieces.back()->setTag("rawmap");
    // The road has no tag and must stay visible throughout, which shows that the overlay goes by
    // tag and does not hide everything.
    Object* road = world().createObject("road");
    auto* overlay = world().createObject("Map")->add<finishmap>();
    frames(1);

    // Vectors compare element by element, so this fixes the order too: the pieces are listed in
    // the order they were created.
    EXPECT_EQ(overlay->W1P, pieces);
    auto shownCount = [&] {
        int n = 0;
        for (Object* p : pieces) n += p->activeSelf() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(shownCount(), 0);
    EXPECT_TRUE(road->activeSelf());
    call(*overlay, "ac");
    EXPECT_EQ(shownCount(), 3);
    call(*overlay, "kapat");
    EXPECT_EQ(shownCount(), 0);
    EXPECT_TRUE(road->activeSelf());
}

// ---- stop zone ----

TEST_F(TriggersTest, StopZoneHoldsTheVehicleAndTheParkingBodyReleasesIt) {
    // The car stays at the origin, 20 m from the zone. The component reaches it through its
    // muhtardur field, and it is the tag of the body entering the zone that decides between
    // holding and releasing.
    Object* car = world().createObject("Muhtar");
    car->add<host::Rigidbody>()->setKinematic(true);
    auto* vehicle = car->add<host::VehicleController>();
    // All three values start as the opposite of the held state, so the first check proves that the
    // component set each of them at its start.
    vehicle->handbrakeInput = 0;
    vehicle->engineRunning = false;
    vehicle->playerControl = true;
    Object* gameover = panel("gameover", false);
    Object* stop = zone("Stop", {0, 0, 20});
    auto* d = stop->add<dur>();
    d->muhtardur = vehicle;
    d->gameover = gameover;
    frames(1);

    auto expectHeld = [&] {
        EXPECT_EQ(vehicle->handbrakeInput, 1.0f);
        EXPECT_TRUE(vehicle->engineRunning);
        EXPECT_FALSE(vehicle->playerControl);
    };
    {
        SCOPED_TRACE("at start");
        expectHeld();
    }
    Object* player = body("Player", {0, 0, 20});
    frames(1);
    {
        SCOPED_TRACE("a body of another tag");
        expectHeld();
        EXPECT_FALSE(gameover->activeSelf());
    }
    world().destroy(player);

    // The engine already runs while the vehicle is held. Switching it off here makes the check
    // after the release prove that the release turns it on again.
    vehicle->engineRunning = false;
    Object* parker = body("parket", {0, 0, 20});
    frames(1);
    EXPECT_TRUE(gameover->activeSelf());
    EXPECT_EQ(vehicle->handbrakeInput, 0.0f);
    EXPECT_TRUE(vehicle->engineRunning);
    EXPECT_TRUE(vehicle->playerControl);
    // The zone is emptied for a frame before the next body arrives, so the hold checked below
    // comes from engel2 alone.
    world().destroy(parker);
    frames(1);

    body("engel2", {0, 0, 20});
    frames(1);
    SCOPED_TRACE("after the blocking body");
    expectHeld();
}

// ---- turn prompt ----

TEST_F(TriggersTest, TurnPromptPlaysForThePlayerOnly) {
    host::AudioClip* voice =
        host::addClip(engine->assets, std::make_shared<host::AudioClip>("turn_left", 2.0f));
    Object* turn = zone("Turn");
    auto* source = turn->add<host::AudioSource>();
    // With playOnAwake left on, the source could sound before anybody reached the zone and the
    // check after the car would mean nothing.
    source->playOnAwake = false;
    source->clip = voice;
    turn->add<yon>()->navi = source;
    frames(1);
    body("Car", {});
    frames(1);
    EXPECT_FALSE(source->isPlaying());
    body("Player", {});
    frames(1);
    EXPECT_TRUE(source->isPlaying());
}

// ---- garage zone ----

TEST_F(TriggersTest, GarageZoneDropsQualityAtStartAndSwapsPanelsByTag) {
    // Each row gives the state expected after a body with that tag arrives. The panels start as
    // hidden, shown, hidden, so the "Player" row expects no change at all.
    const struct {
        const char* tag;
        bool screen, controls, skip;
    } cases[] = {
        {"modifiye", true, false, false},
        {"parkyap", false, false, true},
        {"Player", false, true, false},
    };
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Set again for every row, because the garage of the row before has already brought the
        // level down to 0.
        services().graphics.setQualityLevel(3);
        Object* screen = panel("modifiyeekran", false);
        Object* controls = panel("kontrolpaneli", true);
        Object* skip = panel("levelatla", false);
        // Each garage stands 50 m past the one before, at x = 50, 100 and 150. Earlier zones and
        // bodies stay in the world, and the distance keeps them out of later rows.
        const Vec3 at{x += 50, 0, 0};
        auto* garage = zone("Garage", at)->add<modifiye>();
        garage->modifiyeekran = screen;
        garage->kontrolpaneli = controls;
        garage->levelatla = skip;
        // This frame starts the garage while it is still empty, so the drop in quality is tied to
        // the start and not to a body entering.
        frames(1);
        EXPECT_EQ(services().graphics.qualityLevel(), 0);
        body(c.tag, at);
        frames(1);
        EXPECT_EQ(screen->activeSelf(), c.screen);
        EXPECT_EQ(controls->activeSelf(), c.controls);
        EXPECT_EQ(skip->activeSelf(), c.skip);
    }
}

// ---- task set-up ----

TEST_F(TriggersTest, TaskOnePlacesTheActorsAtTheirWorldPlacesTurnedAboutTheVerticalOnly) {
    // Some actors sit below a moved and turned parent: the places are world places.
    Object* convoy = world().createObject("Convoy");
    // With a moved and turned parent, a place written as a local position would land far from the
    // expected one, so the actors below the convoy tell the two apart.
    convoy->setPosition({500, 3, -20});
    convoy->setRotation(host::angleAxis(30, Vec3::up()));
    // Each actor starts tilted 25 degrees about the x axis. The final check expects a pure turn
    // about the vertical, so a task that changed only the heading and kept the tilt would fail.
    auto actor = [&](const char* name, bool underConvoy) {
        Object* a = world().createObject(name, underConvoy ? convoy : nullptr);
        a->setLocalPosition({1, 2, 3});
        a->setLocalRotation(host::angleAxis(25, Vec3::right()));
        return a;
    };
    Object* yol0 = world().createObject("yol0");
    Object* yol1 = panel("yol1", false);
    auto* tasks = world().createObject("Tasks")->add<gorevler>();
    const struct {
        const char* field;
        Object* actor;
        Vec3 position;
        float yaw;
    } cases[] = {
        {"kamyon", actor("kamyon", true), {1706.033f, 1.289999f, 2983.604f}, -449.174f},
        {"kamyonaı", actor("kamyonai", false), {1705.04f, 1.289999f, 2958.28f}, -449.174f},
        {"kamyonpark", actor("kamyonpark", true), {1110.44f, 0.03000069f, 2168.45f}, -266.569f},
        {"kamyonaıdur", actor("kamyonaidur", false), {1119.05f, 1.4f, 2145.94f}, -174.594f},
        {"baslat", actor("baslat", false), {1702.54f, 0.4500008f, 2966.86f}, -87.701f},
        {"dozer", actor("dozer", true), {1711.456f, 1.549999f, 2996.055f}, -466.372f},
    };
    // The fields are set through the registry under the names scenes use. Some are spelled with a
    // dotless ı where the object made for them has a plain i, so the two must not be swapped.
    const host::ClassInfo* info = engine->registry.of(*tasks);
    ASSERT_NE(info, nullptr);
    std::string error;
    for (const auto& c : cases) {
        const host::FieldInfo* field = info->field(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        ASSERT_TRUE(field->set(*tasks, Value::ofObject(c.actor), error)) << error;
    }
    ASSERT_TRUE(info->field("yol0")->set(*tasks, Value::ofObject(yol0), error));
    ASSERT_TRUE(info->field("yol1")->set(*tasks, Value::ofObject(yol1), error));

    call(*tasks, "gorev1");
    frames(1);

    EXPECT_TRUE(yol1->activeSelf());
    // The task removes yol0 from the world altogether, while yol1 was only hidden and is now
    // shown. The yol0 pointer must not be used from here on.
    EXPECT_EQ(world().find("yol0"), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_TRUE(host::approxEqual(c.actor->position(), c.position, 1e-2f));
        // Rotations are compared rather than angles, so whole turns do not matter: -449.174
        // degrees is the same heading as -89.174.
        EXPECT_TRUE(host::sameRotation(c.actor->rotation(), host::angleAxis(c.yaw, Vec3::up()), 0.01f));
    }
}

// ---- statistics panel ----

TEST_F(TriggersTest, StatisticsPanelShowsTheSavedCounters) {
    prefs().setInt(host::keys::kTotalPassed, 7);
    prefs().setInt(host::keys::kTotalFailed, 2);
    // The two keys hold different numbers so that the source of the label can be told: the panel
    // shows the 6 from kTruckLevelNum, not the 5 from kPassedLevels.
    prefs().setInt(host::keys::kPassedLevels, 5);
    prefs().setInt(host::keys::kTruckLevelNum, 6);
    prefs().setInt(host::keys::kTotalCollisions, 11);
    prefs().setInt(host::keys::kCoins, 1000);
    prefs().setInt(host::keys::kLevelXP, 250);
    auto* stats = world().createObject("Statistics")->add<Statistics>();
    stats->TotalPassed = label("passed");
    stats->TotalFailed = label("failed");
    stats->PassedLevels = label("opened");
    stats->TotalCollisions = label("collisions");
    stats->TotalScores = label("scores");
    stats->levelXpTXT = label("xp");
    stats->levelXP = world().createObject("bar")->add<host::Slider>();
    // The saved 250 is beyond this maximum, so both the bar and its text must stop at 100. The
    // rows further down add a value in range, one below zero, which reads 0, and the exact
    // maximum.
    stats->levelXP->maxValue = 100;
    frames(1);

    EXPECT_EQ(stats->TotalPassed->text, "7");
    EXPECT_EQ(stats->TotalFailed->text, "2");
    EXPECT_EQ(stats->PassedLevels->text, "6") << "the levels open on the map";
    EXPECT_EQ(stats->TotalCollisions->text, "11");
    EXPECT_EQ(stats->TotalScores->text, "1000 $");
    EXPECT_EQ(stats->levelXP->value(), 100.0f);
    EXPECT_EQ(stats->levelXP->normalizedValue(), 1.0f) << "the bar is not full";
    EXPECT_EQ(stats->levelXpTXT->text, "100");

    const struct {
        int xp;
        float value;
        const char* text;
    } cases[] = {{37, 37, "37"}, {-20, 0, "0"}, {100, 100, "100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xp);
        prefs().setInt(host::keys::kLevelXP, c.xp);
        // LoadState reads the store and updates bar and text within the call itself, so no frame
        // is needed before the checks.
        call(*stats, "LoadState");
        EXPECT_EQ(stats->levelXP->value(), c.value);
        EXPECT_EQ(stats->levelXpTXT->text, c.text);
    }
}

TEST_F(TriggersTest, StatisticsAreReadAgainEachTimeThePanelOpens) {
    // The level being played is on a map with its own keys; map 1 has more levels open.
    Object* m = world().createObject("Manager");
    m->setTag("Manager");
    // The prefix is put in front of the key, giving "harita3TruckLevelNum". With 3 stored there
    // and 9 under the plain key, reading the wrong map would show at once.
    m->add<game::ParkingManager>()->keyPrefix = "harita3";
    prefs().setInt(host::keys::kTruckLevelNum, 9);
    prefs().setInt("harita3TruckLevelNum", 3);
    prefs().setInt(host::keys::kTotalPassed, 2);
    // The component sits on the manager, which stays active, while its labels are children of this
    // hidden panel. It therefore keeps running while the panel is closed and can notice it
    // opening.
    Object* panelObject = panel("Stats", false);
    auto* stats = m->add<Statistics>();
    stats->TotalPassed = world().createObject("passed", panelObject)->add<host::Label>();
    stats->PassedLevels = world().createObject("opened", panelObject)->add<host::Label>();
    frames(1);
    EXPECT_EQ(stats->PassedLevels->text, "3");

    // A finish while the panel is closed, then the panel opens.
    prefs().setInt("harita3TruckLevelNum", 4);
    // The store now says 3, but the label must go on showing 2 until the panel opens, since the
    // saved values are read at the start and on opening, not in every frame.
    prefs().setInt(host::keys::kTotalPassed, 3);
    frames(1);
    EXPECT_EQ(stats->TotalPassed->text, "2") << "nothing is read while it is closed";
    panelObject->setActive(true);
    frames(1);
    EXPECT_EQ(stats->TotalPassed->text, "3");
    EXPECT_EQ(stats->PassedLevels->text, "4");

    // Open, closed and open again.
    prefs().setInt(host::keys::kTotalPassed, 4);
    panelObject->setActive(false);
    // This frame lets the component run with the panel closed, so the next activation is a fresh
    // opening and not a continuation of the last.
    frames(1);
    panelObject->setActive(true);
    frames(1);
    EXPECT_EQ(stats->TotalPassed->text, "4");
}

// ---- elapsed-time label ----

TEST_F(TriggersTest, ElapsedTimeCountsFromTheLabelsStartInMinutesSecondsAndHundredths) {
    // Seven frames are 1.75 s of engine time. A label that showed time since the engine began
    // would not read zero in its first frame.
    frames(7);  // the level has been running a while before the label appears
    auto* clock = world().createObject("Clock")->add<Timer>();
    clock->timerLabel = label("clockText");
    frames(1);
    EXPECT_EQ(clock->timerLabel->text, "00 : 00 : 00");
    // The counts are totals since the start. For example 246 frames are 61.5 s, which reads 1
    // minute, 1 second and 50 hundredths, and 302 frames are 75.5 s.
    const struct {
        int frames;  // of kFrame seconds since the label started
        const char* text;
    } cases[] = {{1, "00 : 00 : 25"}, {39, "00 : 09 : 75"}, {246, "01 : 01 : 50"}, {302, "01 : 15 : 50"}};
    int done = 0;
    for (const auto& c : cases) {
        // Only the difference is run, because the clock keeps going between rows: 1, 38, 207 and
        // 56 frames.
        frames(c.frames - done);
        done = c.frames;
        EXPECT_EQ(clock->timerLabel->text, c.text) << "after " << c.frames * kFrame << " s";
    }
}

// ---- registered names ----

TEST_F(TriggersTest, ScenesSetTheTriggersThroughTheirRegisteredNames) {
    // Added before the scene is loaded, because the file refers to it as "material:cold" and the
    // reference has to find it in the assets.
    host::Material* cold = host::addMaterial(engine->assets, std::make_shared<host::Material>("cold"));
    const std::string file = data.write("level.json", R"({"objects": [
        {"name": "Sayac", "active": false},
        {"name": "Digits", "components": [{"type": "Label"}]},
        {"name": "Zone", "components": [{"type": "Collider", "trigger": true},
                                        {"type": "parket", "sayac": "Sayac", "finis": "Sayac", "text": "Digits"}]},
        {"name": "Results", "components": [{"type": "win", "levelbasarili": "Sayac", "kapalısoguk": "material:cold",
                                            "rateUrl": "https://example.com/rate"}]},
        {"name": "Truck2"},
        {"name": "Stop"},
        {"name": "Tasks", "components": [{"type": "gorevler", "kamyonaı": "Truck2", "kamyonaıdur": "Stop"}]},
        {"name": "Bar", "components": [{"type": "Slider", "maxValue": 100}]},
        {"name": "Stats", "components": [{"type": "Statistics", "levelXP": "Bar", "levelXpTXT": "Digits"}]},
        {"name": "Clock", "components": [{"type": "Label"}, {"type": "Timer", "timerLabel": "Clock"}]},
        {"name": "Map", "components": [{"type": "finishmap"}]},
        {"name": "Turn", "components": [{"type": "AudioSource"}, {"type": "yon", "navi": "Turn"}]},
        {"name": "Garage", "components": [{"type": "modifiye", "modifiyeekran": "Sayac", "levelatla": "Sayac"}]},
        {"name": "Hold", "components": [{"type": "dur", "gameover": "Sayac"}]}
    ]})");
    const bool loaded = engine->scenes->loadSceneFile(file);
    std::string errors;
    // Joining the loader's messages puts the reason for a failed load, such as an unknown type or
    // field, straight into the test's output.
    for (const auto& e : engine->scenes->lastErrors()) errors += e + "\n";
    ASSERT_TRUE(loaded) << errors;
    frames(1);
    Object* sayac = world().find("Sayac");
    auto* p = world().find("Zone")->get<parket>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->sayac, sayac);
    // The file gives just an object's name. For a field that points to a component, the loader
    // must hand over that object's component, here the Label on Digits.
    EXPECT_EQ(p->text, world().find("Digits")->get<host::Label>());
    auto* w = world().find("Results")->get<win>();
    // Scenes spell this field with a dotless ı, "kapalısoguk", and the member has a plain i. The
    // same holds for the two kamyonaı fields below, so renaming either side must leave the
    // registered spelling alone.
    EXPECT_EQ(w->kapalisoguk, cold);
    EXPECT_EQ(w->rateUrl, "https://example.com/rate");
    auto* tasks = world().find("Tasks")->get<gorevler>();
    EXPECT_EQ(tasks->kamyonai, world().find("Truck2"));
    EXPECT_EQ(tasks->kamyonaidur, world().find("Stop"));
    EXPECT_EQ(world().find("Stats")->get<Statistics>()->levelXP, world().find("Bar")->get<host::Slider>());
    // Here, as with Clock below, the object names itself, so the reference must resolve to a
    // component on the same object.
    EXPECT_EQ(world().find("Turn")->get<yon>()->navi, world().find("Turn")->get<host::AudioSource>());
    EXPECT_EQ(world().find("Clock")->get<Timer>()->timerLabel, world().find("Clock")->get<host::Label>());
}

}  // namespace
}  // namespace game
