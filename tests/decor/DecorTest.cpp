// The scene decoration and small components on a full engine stepped by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "decor/LensFlare.h"
#include "decor/LightShafts.h"
#include "decor/PhoneClock.h"
#include "decor/Rotator.h"
#include "decor/ScrollingWater.h"
#include "decor/SimpleCar.h"
#include "decor/Speedometer.h"
#include "game/GameSetup.h"
#include "host/render/Texture.h"
#include "host/Engine.h"
#include "host/Input.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/World.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Label.h"
#include "host/ui/RectTransform.h"
#include "host/vehicle/DrivingControls.h"
#include "missions/TimedRemover.h"

namespace decortest {
namespace {

using host::Object;
using host::Vec3;

// Decorations and small vehicles are built from bare objects in a new engine for each fixture
// test, then driven by keys, stored settings, the time scale or a manual clock. Component fields
// are filled in before the first frame, since the frames are what put them to use. The plain TEST
// cases call the formulas directly, without an engine. Flare and Car extend the common fixture
// with a ready scene, so their tests only move the camera or press keys. Keys stay down across
// frames until they are released.
constexpr float kFrame = 0.05f;

class Decor : public ::testing::Test {
protected:
    Decor() : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)) {
        // The log is one shared instance, so this setting is not confined to the fixture that
        // makes it.
        host::Log::instance().setEcho(false);
    }
    host::World& world() { return engine->world; }
    host::Input& input() { return *engine->input; }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    // Time is rounded to whole frames, so 0.55 s is 11 frames. Plain truncation could lose a frame
    // when the division lands just below a whole number.
    void seconds(float s) { frames(static_cast<int>(std::lround(s / kFrame))); }
    std::unique_ptr<host::Engine> engine;
};

// ---------------------------------------------------------------------------------------------
// Rotator

TEST_F(Decor, RotatorTurnsBySpeedTimesGameTimeAndStandsStillWhenPaused) {
    // The expected yaw is speed * time scale * 2 s, read back in [0, 360): 45 * 0.5 * 2 = 45, and
    // -30 * 2 = -60 reads as 300.
    struct Case {
        float timeScale, speed;
        bool worldSpace;
        float expectedYaw;  // after 2 s of frames
    } cases[] = {{1, 45, false, 90}, {0, 45, false, 0}, {0.5f, 45, false, 45}, {1, -30, true, 300}};
    for (const Case& c : cases) {
        Object* sign = world().createObject("Sign");
        auto* r = sign->add<game::Rotator>();
        r->speed = c.speed;
        r->worldSpace = c.worldSpace;
        world().time().setTimeScale(c.timeScale);
        seconds(2);
        EXPECT_NEAR(sign->eulerAngles().y, c.expectedYaw, 0.05f) << c.timeScale << " " << c.speed;
        world().time().setTimeScale(1);
        world().destroy(sign);
        // A destroyed object goes at the end of a frame, so one more is run to clear the old sign
        // before the next case creates another.
        frames(1);
    }
}

TEST_F(Decor, RotatorTurnsAboutItsOwnAxisOrTheWorldsUnderATiltedParent) {
    for (bool worldSpace : {false, true}) {
        Object* base = world().createObject("Base");
        base->setEulerAngles({90, 0, 0});  // the parent lies on its back: local up is world +z
        Object* wheel = world().createObject("Wheel", base);
        auto* r = wheel->add<game::Rotator>();
        r->speed = 90;
        r->worldSpace = worldSpace;
        // One second at 90 degrees a second is a quarter turn, which makes the dot products come
        // out as 0 or 1.
        seconds(1);
        if (worldSpace) {
            // About world up: the object's own up (world +z under the parent) swings level.
            EXPECT_NEAR(host::dot(wheel->up(), base->up()), 0, 1e-3f);
            EXPECT_NEAR(wheel->up().y, 0, 1e-3f);
        } else {
            // About its own up: that stays, and its forward turns a quarter.
            EXPECT_NEAR(host::dot(wheel->up(), base->up()), 1, 1e-3f);
            EXPECT_NEAR(host::dot(wheel->forward(), base->forward()), 0, 1e-3f);
        }
        world().destroy(base);
        frames(1);
    }
}

// ---------------------------------------------------------------------------------------------
// Timed remover: the object goes after its delay of game time, at the end of that frame.

class SeesObject : public host::Component {
    HOST_COMPONENT(SeesObject)
public:
    std::string path;
    bool sawInLateUpdate = false;
    // The flag is overwritten each frame, so it tells only whether the object could be found in
    // the latest late update.
    void lateUpdate() override { sawInLateUpdate = world().find(path) != nullptr; }
};

TEST_F(Decor, TimedRemoverDestroysAtTheEndOfTheFrameItsDelayRunsOutIn) {
    Object* skid = world().createObject("Skid");
    skid->add<game::TimedRemover>()->delay = 1;
    auto* probe = world().createObject("Probe")->add<SeesObject>();
    probe->path = "Skid";
    // The first frame runs before the start time is taken, so the remover is already counting when
    // the measurement begins.
    frames(1);
    const double started = world().time().time();
    int frame = 1;
    // The limit of 60 frames, about 3 s, ends the loop even if the object never goes; the upper
    // bound on its lifetime then fails.
    while (world().find("Skid") && frame < 60) {
        // Clearing the flag before each frame makes its final value belong to the frame in which
        // the object disappeared, not to an earlier one.
        probe->sawInLateUpdate = false;
        frames(1);
        ++frame;
    }
    const double lived = world().time().time() - started;
    // The small tolerance allows for rounding in the sum of twenty steps of 0.05 s.
    EXPECT_GE(lived, 1.0 - 1e-4);
    EXPECT_LT(lived, 1.0 + kFrame + 1e-4);  // the first frame at or past the delay
    // In the frame it went, the calls after the frame's updates still found it.
    EXPECT_TRUE(probe->sawInLateUpdate);
}

TEST_F(Decor, TimedRemoverWaitsInGameTimeAndCanHideInstead) {
    Object* notice = world().createObject("Notice");
    auto* t = notice->add<game::TimedRemover>();
    t->delay = 0.5f;
    t->hideOnly = true;
    world().time().setTimeScale(0);
    // Two seconds of frames is four times the delay, yet no game time passes at scale 0, so the
    // countdown must not move.
    seconds(2);
    EXPECT_TRUE(notice->activeSelf());
    world().time().setTimeScale(1);
    // Eleven frames, one more than the ten that make up 0.5 s, so rounding in the summed time
    // cannot leave the delay just short.
    seconds(0.55f);
    // The lookup also finds inactive objects. It proves that the notice still exists before its
    // state is read, which separates hiding from destroying.
    ASSERT_EQ(world().find("Notice"), notice);
    EXPECT_FALSE(notice->activeSelf());
}

// ---------------------------------------------------------------------------------------------
// Phone clock

TEST(PhoneClockFormat, TwoDigitsEachWithAColon) {
    struct Case {
        int h, m;
        const char* text;
    } cases[] = {{0, 0, "00:00"}, {9, 5, "09:05"}, {12, 30, "12:30"}, {23, 59, "23:59"}};
    for (const Case& c : cases) EXPECT_EQ(game::PhoneClock::format(c.h, c.m), c.text);
}

TEST_F(Decor, PhoneClockShowsTheLocalTimeAndRollsOverWithTheMinute) {
    // The clock starts two seconds before a new minute, so the first advance must leave the text
    // alone and only the second may change it.
    engine->manualClock.set({2026, 12, 31, 23, 58, 58});
    Object* o = world().createObject("Clock");
    auto* label = o->add<host::Label>();
    o->add<game::PhoneClock>();
    frames(1);
    EXPECT_EQ(label->text, "23:58");
    engine->manualClock.advance(1);
    frames(1);
    EXPECT_EQ(label->text, "23:58");
    engine->manualClock.advance(1);  // 23:59:00
    frames(1);
    EXPECT_EQ(label->text, "23:59");
    engine->manualClock.advance(60);  // past midnight into the new year
    frames(1);
    EXPECT_EQ(label->text, "00:00");
    // A paused game still keeps the phone's time.
    world().time().setTimeScale(0);
    // From midnight, 125 s is 00:02:05, and the seconds are dropped. The label follows the clock
    // although game time stands still.
    engine->manualClock.advance(125);
    frames(1);
    EXPECT_EQ(label->text, "00:02");
}

// ---------------------------------------------------------------------------------------------
// Scrolling water

TEST_F(Decor, ScrollingWaterMovesItsOwnMaterialCopyWithGameTime) {
    host::Material shared("water");
    Object* pond = world().createObject("Pond");
    auto* r = pond->add<host::MeshRenderer>();
    r->setSharedMaterial(&shared);
    auto* w = pond->add<game::ScrollingWater>();
    w->speed = {0.25f, -0.1f, 0};
    seconds(2);
    // The renderer hands out its own copy of the material. The water has to scroll that one,
    // because moving the shared material would move everything else drawn with it.
    host::Material* own = r->material();
    // Two seconds at 0.25 tiles a second give an offset of 0.5.
    EXPECT_NEAR(own->textureOffsetU("_MainTex"), 0.5f, 1e-4f);
    EXPECT_NEAR(own->textureOffsetV("_MainTex"), 0.8f, 1e-4f);  // -0.2 wrapped into [0, 1)
    EXPECT_EQ(shared.textureOffsetU("_MainTex"), 0.0f);
    world().time().setTimeScale(0);
    seconds(1);
    EXPECT_NEAR(own->textureOffsetU("_MainTex"), 0.5f, 1e-4f);
}

TEST_F(Decor, TheWaterPictureRepeatsWithoutASeam) {
    // Scrolling shows every edge of the tile against the opposite one.
    const auto* t = engine->assets.get<host::Texture>("texture", "water");
    ASSERT_NE(t, nullptr);
    // The width serves as the size in both directions, so the checks below assume a square
    // picture.
    const int n = t->width;
    auto at = [&](int x, int y, int c) {
        // Pixels lie row by row with four bytes each. The bytes become ints so that a difference
        // can be negative before its absolute value is taken.
        return static_cast<int>(t->pixels[(static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x)) * 4 + c]);
    };
    // The step across the seam is no bigger than the biggest step between neighbours inside.
    int across = 0, inside = 0;
    // The index y is used as a row for the left and right edges and as a column for the top and
    // bottom ones, so one pass covers both seams. The fourth channel is left out.
    for (int y = 0; y < n; ++y)
        for (int c = 0; c < 3; ++c) {
            across = std::max(across, std::abs(at(n - 1, y, c) - at(0, y, c)));
            across = std::max(across, std::abs(at(y, n - 1, c) - at(y, 0, c)));
            // The loop stops one short of the edge because each step looks at the next pixel too.
            for (int x = 0; x + 1 < n; ++x) {
                inside = std::max(inside, std::abs(at(x + 1, y, c) - at(x, y, c)));
                inside = std::max(inside, std::abs(at(y, x + 1, c) - at(y, x, c)));
            }
        }
    EXPECT_LE(across, inside + 1);
    // A picture of one flat colour would pass the seam check with 0 against 0, so some variation
    // is demanded as well.
    EXPECT_GT(inside, 0);  // it does ripple
}

TEST(ScrollingWaterOffset, StaysWithinOneTileAfterHoursOfPlay) {
    game::ScrollingWater w;
    w.speed = {0.07f, 0.03f, 0};
    // Ten hours and half a second are 36000.5 s. At 0.07 that is 2520.035 tiles, leaving 0.035,
    // and at 0.03 it is 1080.015, leaving 0.015. A float near 2520 moves in steps of about
    // 0.00024, coarser than the tolerance, so the wrap needs double precision.
    const Vec3 o = w.offsetAt(10 * 3600.0 + 0.5);
    EXPECT_GE(o.x, 0);
    EXPECT_LT(o.x, 1);
    EXPECT_NEAR(o.x, std::fmod(0.07 * 36000.5, 1.0), 1e-4);
    EXPECT_NEAR(o.y, std::fmod(0.03 * 36000.5, 1.0), 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Lens flare

TEST(LensFlareScreen, FullWellInsideFadingAtTheEdgesNoneBehindOrOutside) {
    // The share is the distance to the nearest edge divided by the margin of 0.15, at most 1:
    // 0.075 / 0.15 = 0.5 and (1 - 0.97) / 0.15 = 0.2. A negative z lies behind the camera and
    // gives 0 even in the middle of the picture.
    struct Case {
        Vec3 vp;
        float share;
    } cases[] = {{{0.5f, 0.5f, 10}, 1},     {{0.3f, 0.6f, 10}, 1},  {{0.075f, 0.5f, 10}, 0.5f},
                 {{0.5f, 0.97f, 10}, 0.2f}, {{-0.1f, 0.5f, 10}, 0}, {{0.5f, 0.5f, -10}, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(game::LensFlare::screenShare(c.vp, 0.15f), c.share, 1e-4f) << c.vp.x << "," << c.vp.y;
}

class Flare : public Decor {
protected:
    Flare() {
        Object* sunObject = world().createObject("Sun");
        sunObject->setEulerAngles({20, 180, 0});  // low sun shining toward -z: it stands at +z
        sunObject->add<host::Light>();
        cam = world().createObject("Camera");
        cam->setTag(host::Camera::kMainCameraTag);
        cam->setPosition({0, 2, 0});
        cam->add<host::Camera>();
        Object* canvas = world().createObject("Canvas");
        canvas->add<host::Canvas>();
        flare = canvas->add<game::LensFlare>();
        for (int i = 0; i < 3; ++i) {
            Object* s = world().createObject("Piece" + std::to_string(i), canvas);
            s->add<host::RectTransform>()->size = {100, 100, 0};
            auto* image = s->add<host::Image>();
            // An alpha other than 1 lets the tests see that full strength brings back the sprite's
            // own 0.8 instead of making it opaque.
            image->color.a = 0.8f;
            flare->sprites.push_back(image);
        }
        // Each entry places the sprite of the same index along the line from the sun through the
        // centre: 0 is the sun, 1 the centre and 2 the mirror point. With the sun at 0.3 of the
        // width they sit at 0.3, 0.5 and 0.7.
        flare->positions = {0, 1, 2};
    }
    // The sun stands 20 degrees up, so from the eye height of 2 the point 100 m ahead lies at 2 +
    // tan(20°) * 100, about 38.4 m.
    void lookAtSun() { cam->lookAt({0, 2 + std::tan(20 * host::kDegToRad) * 100, 100}); }
    Object* cam = nullptr;
    game::LensFlare* flare = nullptr;
};

TEST_F(Flare, ShinesWhileTheSunIsInViewAlongTheLineThroughTheCentre) {
    cam->lookAt({30, 20, 100});  // the sun up and to the left of the centre
    // A full second gives the strength time to fade in before it is compared with 1.
    seconds(1);
    EXPECT_NEAR(flare->strength(), 1, 1e-4f);
    host::Image* atSun = flare->sprites[0];
    host::Image* atCentre = flare->sprites[1];
    host::Image* mirrored = flare->sprites[2];
    EXPECT_NEAR(atSun->color.a, 0.8f, 1e-4f);
    const Vec3 size = host::rootCanvasOf(atCentre->object())->size();
    const Vec3 c = atCentre->rect().center();
    EXPECT_NEAR(c.x, size.x / 2, 0.5f);
    EXPECT_NEAR(c.y, size.y / 2, 0.5f);
    // The sun's sprite and the mirrored one sit either side of the centre, at equal distance.
    const Vec3 s = atSun->rect().center(), m = mirrored->rect().center();
    // Points at equal distances either side of the centre have coordinates that add up to the
    // whole canvas size, wherever the sun is.
    EXPECT_NEAR(s.x + m.x, size.x, 0.5f);
    EXPECT_NEAR(s.y + m.y, size.y, 0.5f);
    EXPECT_LT(s.x, size.x / 2);  // the camera looks to the right of the sun
    // The sprites lie over the canvas, so they must not catch pointer input meant for what is
    // beneath them.
    EXPECT_FALSE(atSun->raycastTarget);
}

TEST_F(Flare, FadesOutWhenTheCameraTurnsAwayOrABuildingHidesTheSun) {
    lookAtSun();
    seconds(1);
    ASSERT_NEAR(flare->strength(), 1, 1e-4f);
    cam->lookAt({0, 2, -100});
    // Two frames are 0.1 s, short enough to catch the fade half way, with the strength strictly
    // between 0 and 1.
    frames(2);  // fading, not gone at once
    EXPECT_GT(flare->strength(), 0);
    EXPECT_LT(flare->strength(), 1);
    seconds(1);
    // The comparison is exact: the fade has to end at 0 and not merely come close to it.
    EXPECT_EQ(flare->strength(), 0);
    EXPECT_EQ(flare->sprites[0]->color.a, 0);

    lookAtSun();
    Object* block = world().createObject("Block");
    // Seen from the camera, the line to the sun is about 2 + tan(20°) * 30 = 12.9 m high at this
    // distance. The block reaches above that and the low wall further down stays well below it.
    block->setPosition({0, 0, 30});
    block->add<host::Collider>()->size = {40, 30, 10};  // 30 m tall, 30 m away: over the low sun
    // The strength was already 0 when the camera turned back, so this second shows that a hidden
    // sun does not bring the flare up again.
    seconds(1);
    EXPECT_EQ(flare->strength(), 0);
    world().destroy(block);
    Object* wall = world().createObject("Wall");
    wall->setPosition({0, 0, 30});
    wall->add<host::Collider>()->size = {40, 3, 10};  // a low wall under the sun's line does not hide it
    seconds(1);
    EXPECT_NEAR(flare->strength(), 1, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// Light shafts

TEST_F(Decor, LightShaftsFollowTheStoredSettingWhileTheSceneRuns) {
    host::Mesh cone("cone", host::MeshKind::Cone);
    Object* o = world().createObject("Skylight");
    auto* shafts = o->add<game::LightShafts>();
    shafts->mesh = &cone;
    shafts->beams = 4;
    frames(1);
    // The beams exist after the first frame even with the setting off; they are only inactive. The
    // count is asserted because the first beam is indexed further down.
    ASSERT_EQ(shafts->beamObjects().size(), 4u);
    for (Object* b : shafts->beamObjects()) EXPECT_FALSE(b->activeInHierarchy());  // absent: off
    // The setting is changed while the scene runs, and a single frame must be enough for the beams
    // to follow it.
    engine->prefs->setInt(host::keys::kShaft, 3);
    frames(1);
    for (Object* b : shafts->beamObjects()) {
        EXPECT_TRUE(b->activeInHierarchy());
        host::Material* m = b->get<host::MeshRenderer>()->material();
        EXPECT_LT(m->color.a, 0.999f);  // drawn translucent
        EXPECT_GT(m->color.a, 0);
        EXPECT_TRUE(m->isKeywordEnabled("_EMISSION"));
    }
    engine->prefs->setInt(host::keys::kShaft, 0);
    frames(1);
    EXPECT_FALSE(shafts->beamObjects()[0]->activeInHierarchy());
}

TEST_F(Decor, ACopyOfALightShaftVolumeKeepsOneSetOfBeams) {
    host::Mesh cone("cone", host::MeshKind::Cone);
    engine->prefs->setInt(host::keys::kShaft, 3);
    Object* o = world().createObject("Skylight");
    auto* shafts = o->add<game::LightShafts>();
    shafts->mesh = &cone;
    shafts->beams = 3;
    frames(1);
    // The copy is taken after the first frame, when the original already has its three beams as
    // children, so they are copied along. If the copy then simply built its own set, it would end
    // up with six.
    Object* copy = world().instantiate(*o);
    frames(1);
    EXPECT_EQ(copy->childCount(), 3u);
    EXPECT_EQ(copy->get<game::LightShafts>()->beamObjects().size(), 3u);
}

TEST(LightShaftsDensity, BreathesWithinTheShimmerAndBeamsOutOfStep) {
    game::LightShafts s;
    s.color.a = 0.2f;
    s.shimmer = 0.5f;
    // Both extremes start outside the expected range of 0.1 to 0.2, so the first sample replaces
    // them.
    float lo = 1, hi = 0;
    // The 400 samples cover about 8 s. The top is the colour's alpha of 0.2, and a shimmer of 0.5
    // takes away half of it at most, giving 0.1.
    for (int i = 0; i < 400; ++i) {
        const float d = s.densityAt(0, i * 0.02);
        lo = std::fmin(lo, d);
        hi = std::fmax(hi, d);
    }
    EXPECT_NEAR(hi, 0.2f, 2e-3f);
    EXPECT_NEAR(lo, 0.1f, 2e-3f);
    // Two beams at the same moment must differ, or the whole volume would pulse as one.
    EXPECT_NE(s.densityAt(0, 1), s.densityAt(1, 1));
}

// ---------------------------------------------------------------------------------------------
// Simple car

class Car : public Decor {
protected:
    Car() {
        body = world().createObject("Runabout");
        body->setTag("Player");
        body->add<host::Rigidbody>();
        body->add<host::Collider>()->size = {1.8f, 1.4f, 4};
        car = body->add<game::SimpleCar>();
        // The order matters: the tests index this list, with 0 and 1 as the front wheels and 2 and
        // 3 as the rear ones.
        for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
            Object* w = world().createObject(name, body);
            car->wheels.push_back(w);
        }
        car->frontWheels = {car->wheels[0], car->wheels[1]};
    }
    // No frame runs after the release, so a speed read next is the one reached with the key still
    // down.
    void hold(host::KeyCode k, float s) {
        input().pressKey(k);
        seconds(s);
        input().releaseKey(k);
    }
    Object* body = nullptr;
    game::SimpleCar* car = nullptr;
};

TEST_F(Car, AcceleratesTowardItsTopSpeedAndSpinsItsWheels) {
    hold(host::KeyCode::W, 1);
    const float after1 = car->speed();
    EXPECT_GT(after1, 4);
    EXPECT_GT(body->position().z, 1.5f);
    EXPECT_NEAR(body->position().x, 0, 1e-3f);
    input().pressKey(host::KeyCode::W);
    seconds(20);
    // The speed closes in on the limit gradually, so it gets 20 s and a small tolerance.
    EXPECT_NEAR(car->speed(), car->maxSpeed, 0.05f);
    // The wheels roll about their axle (local x) and stay upright.
    EXPECT_NEAR(car->wheels[2]->localRotation().y, 0, 1e-4f);
    // This is a quaternion component, the sine of half the roll angle, so a value away from zero
    // shows that the wheel has turned about its axle.
    EXPECT_GT(std::fabs(car->wheels[2]->localRotation().x), 1e-3f);
}

TEST_F(Car, SteersTheWayItIsToldForwardAndTheOtherWayInReverse) {
    struct Case {
        host::KeyCode pedal;
        host::KeyCode steer;
        // In reverse the sign flips: steering right while backing up swings the nose to the left.
        float yawSign;  // sign of the yaw change (+ is to the right)
    } cases[] = {{host::KeyCode::W, host::KeyCode::D, 1},
                 {host::KeyCode::W, host::KeyCode::A, -1},
                 {host::KeyCode::S, host::KeyCode::D, -1}};
    for (const Case& c : cases) {
        // The same car serves all three cases, so its place, heading and velocity are reset, and
        // two frames pass before the next keys go down.
        body->setPosition({});
        body->setRotation({});
        body->get<host::Rigidbody>()->setVelocity({});
        frames(2);
        input().pressKey(c.pedal);
        input().pressKey(c.steer);
        seconds(1.5f);
        // The yaw is read in [0, 360), so a left turn of 30 degrees appears as 330; deltaAngle
        // turns it into -30 and gives the sign a meaning.
        const float yaw = host::deltaAngle(0, body->eulerAngles().y);
        EXPECT_GT(yaw * c.yawSign, 5) << static_cast<int>(c.steer);
        // Right is +x: forward and right, or backward and left, ends up on that side.
        EXPECT_GT(body->position().x * (c.steer == host::KeyCode::D ? 1.0f : -1.0f), 0.2f)
            << static_cast<int>(c.steer);
        // The steering angle follows the key alone, whichever way the car is rolling.
        EXPECT_GT(car->steerAngle() * (c.steer == host::KeyCode::D ? 1.0f : -1.0f), 10);
        input().releaseKey(c.pedal);
        input().releaseKey(c.steer);
        // The steering does not snap back when the key is released: two frames later the front
        // wheels must still be visibly turned.
        frames(2);
        // The front wheels show the turn, the rear ones do not.
        EXPECT_GT(std::fabs(car->wheels[0]->localRotation().y), 0.05f);
        EXPECT_NEAR(car->wheels[3]->localRotation().y, 0, 1e-4f);
        input().pressKey(host::KeyCode::Space);
        seconds(3);
        input().releaseKey(host::KeyCode::Space);
    }
}

TEST_F(Car, BrakesToAStandOnlyThenReversesAndRollsToAStopOnItsOwn) {
    hold(host::KeyCode::W, 2);
    ASSERT_GT(car->speed(), 8);
    input().pressKey(host::KeyCode::S);
    // Half a second of braking takes off about 7 m/s, less than the 8 asserted above, so the car
    // must still be rolling forward.
    seconds(0.5f);
    EXPECT_GT(car->speed(), 0);  // braking, not yet stopped: 14 m/s² takes it off gradually
    seconds(1);
    EXPECT_LE(car->speed(), 0.05f);
    seconds(2);
    EXPECT_LT(car->speed(), -2);  // standing, the same pedal backs it up
    // Backing up has its own, separate limit; the tiny slack is for rounding.
    EXPECT_GE(car->speed(), -car->reverseSpeed - 1e-3f);
    input().releaseKey(host::KeyCode::S);
    seconds(3);
    // The comparison is exact, so coasting has to end at 0 without creeping on or swinging past
    // it.
    EXPECT_EQ(car->speed(), 0);
}

TEST_F(Car, TheOnScreenControlsDriveItAndAWallStopsIt) {
    Object* panel = world().createObject("Controls");
    auto* controls = panel->add<host::DrivingControls>();
    Object* wall = world().createObject("Wall");
    // The car is 4 m long and the wall 1 m thick, so their centres are 2.5 m apart when they
    // touch, which puts the car near z = 9.5. The limit of 10.5 below leaves a metre of slack.
    wall->setPosition({0, 0, 12});
    wall->add<host::Collider>()->size = {20, 3, 1};
    frames(1);
    // One call is enough: the car keeps driving through the following frames, so it is still
    // pushing against the wall when its speed is checked.
    controls->gazbas();
    seconds(1.5f);
    // Real speed is required first; otherwise a car that never moved would pass the wall checks.
    EXPECT_GT(car->speed(), 4);
    seconds(4);
    EXPECT_LT(body->position().z, 10.5f);
    EXPECT_LT(std::fabs(car->speed()), 1);
    controls->gazdur();
}

TEST_F(Car, TheSpeedReadoutShowsTheDrivenCarsSpeedInKilometresAnHour) {
    Object* readout = world().createObject("Speed");
    auto* label = readout->add<host::Label>();
    // The readout is never given a car, so it has to find the driven one by itself.
    readout->add<game::Speedometer>();
    frames(1);
    EXPECT_EQ(label->text, "0 km/h");
    input().pressKey(host::KeyCode::W);
    seconds(20);
    // Metres a second times 3.6 are kilometres an hour, so 10 m/s reads as 36. The test rounds to
    // a whole number as the label does, and 20 s bring the car close enough to its top speed for
    // the two to agree.
    EXPECT_EQ(label->text, std::to_string(static_cast<int>(std::lround(car->maxSpeed * 3.6f))) + " km/h");
}

}  // namespace
}  // namespace decortest
