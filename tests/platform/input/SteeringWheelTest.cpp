// The on-screen steering wheel on the test parking level, driven as on the desktop window with
// the mouse: the player's control choice picks it, a drag round it turns it and steers the
// truck, and it springs back once let go.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Input.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/UiSystem.h"
#include "host/vehicle/DrivingControls.h"
#include "host/vehicle/SteeringWheel.h"
#include "host/vehicle/VehicleController.h"
#include "platform/desktop/InputHook.h"

namespace platform {
namespace {

class WheelOnTheLevel : public ::testing::Test {
protected:
    void SetUp() override {
        engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
        engine->input->setScreenSize(1280, 720);
    }
    void TearDown() override { engine->world.shutdown(); }

    void load(int scheme) {
        engine->prefs->setInt(host::keys::kControll, scheme);
        ASSERT_TRUE(
            engine->scenes->loadSceneFile(std::string(TRUCKGAME_SOURCE_DIR) + "/scenes/test/parking.json"));
        frames(2);
        wheel = engine->world.find("Canvas/Controls/Wheel")->get<host::SteeringWheel>();
        truck = engine->world.find("Truck")->get<host::VehicleController>();
        ASSERT_NE(wheel, nullptr);
        ASSERT_NE(truck, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0f / 60);
    }
    bool shown(const char* path) { return engine->world.find(path)->activeInHierarchy(); }

    // The screen point at `degrees` round the wheel (0 to the right, 90 up) at 0.8 of its radius.
    host::Vec3 onRim(float degrees) {
        const host::UiRect r = wheel->rect();
        const float a = degrees * host::kDegToRad, radius = 0.4f * r.width;
        const host::Vec3 c = r.center();
        return engine->ui->primaryCanvas()->canvasToScreen(
            {c.x + radius * std::cos(a), c.y + radius * std::sin(a), 0});
    }
    void mouse(Uint32 type, host::Vec3 at) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.type = type;
            e.motion.x = static_cast<Sint32>(at.x);
            e.motion.y = static_cast<Sint32>(at.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
        }
        desktop.forward(e, *engine->input, space);
        frames(1);
    }
    // The mouse held down at `from` degrees round the wheel and dragged along `to` in steps.
    void drag(float from, std::initializer_list<float> to) {
        mouse(SDL_MOUSEBUTTONDOWN, onRim(from));
        for (float d : to) mouse(SDL_MOUSEMOTION, onRim(d));
    }

    std::unique_ptr<host::Engine> engine;
    DesktopInput desktop;
    PointerSpace space{1280, 720, 1280, 720};
    host::SteeringWheel* wheel = nullptr;
    host::VehicleController* truck = nullptr;
};

TEST_F(WheelOnTheLevel, TheControlChoicePicksTheWheelOrTheButtonsAndAChangeShowsAtOnce) {
    struct Case {
        int scheme;
        bool wheelShown;
    } cases[] = {{0, false}, {1, true}, {2, false}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Controll " + std::to_string(c.scheme));
        ASSERT_NO_FATAL_FAILURE(load(c.scheme));
        EXPECT_EQ(shown("Canvas/Controls/Wheel"), c.wheelShown);
        EXPECT_EQ(shown("Canvas/Controls/Left"), !c.wheelShown);
        EXPECT_EQ(shown("Canvas/Controls/Right"), !c.wheelShown);
        EXPECT_TRUE(shown("Canvas/Controls/Gas"));
    }
    // Changed in the settings during the level.
    engine->prefs->setInt(host::keys::kControll, 1);
    frames(1);
    EXPECT_TRUE(shown("Canvas/Controls/Wheel"));
    EXPECT_FALSE(shown("Canvas/Controls/Left"));
}

TEST_F(WheelOnTheLevel, DraggingRoundTurnsAndSteersAndLettingGoSpringsBack) {
    ASSERT_NO_FATAL_FAILURE(load(1));
    // A quarter turn clockwise, from the top to the right.
    drag(90, {60, 30, 0});
    EXPECT_NEAR(wheel->angle(), 90, 1.0f);
    EXPECT_NEAR(truck->steerInput, 0.5f, 0.01f);
    EXPECT_NEAR(wheel->rim->rotation, -90, 1.0f);  // the picture turns with it
    // On round past full lock: it stops there.
    for (float d : {-30.0f, -60.0f, -90.0f, -120.0f, -150.0f}) mouse(SDL_MOUSEMOTION, onRim(d));
    EXPECT_FLOAT_EQ(wheel->angle(), 180);
    EXPECT_FLOAT_EQ(truck->steerInput, 1);
    // Held still, it stays.
    frames(30);
    EXPECT_FLOAT_EQ(wheel->angle(), 180);

    mouse(SDL_MOUSEBUTTONUP, onRim(-150));
    EXPECT_LT(wheel->angle(), 180);
    EXPECT_GT(wheel->angle(), 0);
    frames(30);  // half a second at 540 degrees a second is more than enough
    EXPECT_FLOAT_EQ(wheel->angle(), 0);
    EXPECT_FLOAT_EQ(wheel->rim->rotation, 0);
    EXPECT_FLOAT_EQ(truck->steerInput, 0);
}

TEST_F(WheelOnTheLevel, TurningLeftAcrossTheLeftSideIsOneSmoothTurn) {
    ASSERT_NO_FATAL_FAILURE(load(1));
    // Counter-clockwise from the top over the left (where the angle wraps) to the bottom.
    drag(90, {120, 150, 175, -175, -150, -120});
    EXPECT_NEAR(wheel->angle(), -150, 1.0f);
    EXPECT_NEAR(truck->steerInput, -150.0f / 180.0f, 0.01f);
    // A press at the very centre, then a drag: no sudden spin, the turn starts from there.
    mouse(SDL_MOUSEBUTTONUP, onRim(-120));
    frames(60);
    mouse(SDL_MOUSEBUTTONDOWN, engine->ui->primaryCanvas()->canvasToScreen(wheel->rect().center()));
    mouse(SDL_MOUSEMOTION, onRim(0));
    EXPECT_FLOAT_EQ(wheel->angle(), 0);
    mouse(SDL_MOUSEMOTION, onRim(-45));
    EXPECT_NEAR(wheel->angle(), 45, 1.0f);
}

TEST_F(WheelOnTheLevel, PutAwayWhileHeldItLetsGoAndComesBackStraight) {
    ASSERT_NO_FATAL_FAILURE(load(1));
    drag(90, {45, 0});
    ASSERT_GT(truck->steerInput, 0.4f);
    engine->input->setOnScreenControls(false);
    frames(2);  // the truck reads its controls before they are put away in the frame
    EXPECT_FALSE(shown("Canvas/Controls/Wheel"));
    EXPECT_FALSE(wheel->held());
    EXPECT_FLOAT_EQ(wheel->angle(), 0);
    EXPECT_FLOAT_EQ(truck->steerInput, 0);
    engine->input->setOnScreenControls(true);
    frames(1);
    EXPECT_TRUE(shown("Canvas/Controls/Wheel"));
    EXPECT_FALSE(shown("Canvas/Controls/Left"));
}

}  // namespace
}  // namespace platform
