// When the on-screen driving controls are there: on the test parking level driven through the
// desktop's mouse and keys, and on a small panel for what the controls put away and bring back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Input.h"
#include "host/Object.h"
#include "host/Registry.h"
#include "host/World.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiSystem.h"
#include "host/vehicle/DrivingControls.h"
#include "host/vehicle/VehicleController.h"
#include "host/vehicle/VehicleRegistration.h"
#include "platform/desktop/InputHook.h"

namespace platform {
namespace {

SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event click(Uint32 type, host::Vec3 at) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    return e;
}

class ParkingLevelControls : public ::testing::Test {
protected:
    void SetUp() override {
        engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
        engine->input->setScreenSize(1280, 720);
    }
    void TearDown() override { engine->world.shutdown(); }

    void load() {
        ASSERT_TRUE(engine->scenes->loadSceneFile(std::string(TRUCKGAME_SOURCE_DIR) + "/scenes/test/parking.json"));
        frames(1);
        controls = engine->world.find("Canvas/Controls")->get<host::DrivingControls>();
        truck = engine->world.find("Truck")->get<host::VehicleController>();
        ASSERT_NE(controls, nullptr);
        ASSERT_NE(truck, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0f / 60);
    }
    void send(const SDL_Event& e) { desktop.forward(e, *engine->input, space); }
    void pressF2() {
        send(key(SDL_KEYDOWN, SDLK_F2));
        send(key(SDL_KEYUP, SDLK_F2));
        frames(1);
    }
    host::Object& button(const char* path) { return *engine->world.find(path); }
    // Where the steer-left button sits on the screen.
    host::Vec3 leftButtonAt() {
        host::Object& left = button("Canvas/Controls/Left");
        return engine->ui->primaryCanvas()->canvasToScreen(left.get<host::Button>()->rect().center());
    }

    std::unique_ptr<host::Engine> engine;
    DesktopInput desktop;
    PointerSpace space{1280, 720, 1280, 720};
    host::DrivingControls* controls = nullptr;
    host::VehicleController* truck = nullptr;
};

TEST_F(ParkingLevelControls, ShownOnTouchDevicesAndHeadless) {
    ASSERT_NO_FATAL_FAILURE(load());
    EXPECT_TRUE(button("Canvas/Controls/Left").activeInHierarchy());
    EXPECT_TRUE(button("Canvas/Controls/Handbrake").activeInHierarchy());
}

TEST_F(ParkingLevelControls, ADesktopWithoutTouchPutsThemAwayAndF2BringsThemBack) {
    desktop.noteTouchDevices(0, *engine->input);
    ASSERT_NO_FATAL_FAILURE(load());
    const host::Vec3 at = leftButtonAt();
    EXPECT_TRUE(button("Canvas/Controls").activeSelf());  // the panel is the menus' to hide
    EXPECT_FALSE(button("Canvas/Controls/Left").activeInHierarchy());
    EXPECT_FALSE(button("Canvas/Controls/Gas").activeInHierarchy());

    // Clicking where the button would be does not steer.
    send(click(SDL_MOUSEBUTTONDOWN, at));
    frames(2);
    EXPECT_FALSE(controls->left);
    EXPECT_EQ(truck->steerInput, 0);
    send(click(SDL_MOUSEBUTTONUP, at));
    frames(1);

    pressF2();
    EXPECT_TRUE(button("Canvas/Controls/Left").activeInHierarchy());
    send(click(SDL_MOUSEBUTTONDOWN, at));
    frames(2);
    EXPECT_TRUE(controls->left);
    EXPECT_EQ(truck->steerInput, -1);

    // Put away while held: the steering lets go though the mouse is still down.
    pressF2();
    frames(1);
    EXPECT_FALSE(button("Canvas/Controls/Left").activeInHierarchy());
    EXPECT_FALSE(controls->left);
    EXPECT_EQ(truck->steerInput, 0);
}

// A panel of its own: one button shown, one the author keeps hidden.
class ControlsPanel : public ::testing::Test {
protected:
    ControlsPanel() : world(&registry) {
        host::registerVehicle(registry);
        world.addSystem(&input);
        panel = world.createObject("Controls");
        controls = panel->add<host::DrivingControls>();
        left = world.createObject("Left", panel);
        spare = world.createObject("Spare", panel);
        spare->setActive(false);
        world.frame(0.02f);
    }
    ~ControlsPanel() override { world.shutdown(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(0.02f);
    }

    host::Registry registry;
    host::Input input;
    host::World world;
    host::Object* panel = nullptr;
    host::DrivingControls* controls = nullptr;
    host::Object* left = nullptr;
    host::Object* spare = nullptr;
};

TEST_F(ControlsPanel, BringsBackOnlyWhatItPutAwayAndKeepsAwayWhatTheGameShowsMeanwhile) {
    input.setOnScreenControls(false);
    frames(1);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(spare->activeSelf());

    host::Object* late = world.createObject("Late", panel);  // added while put away
    spare->setActive(true);                                 // and the game shows one
    frames(1);
    EXPECT_FALSE(late->activeSelf());
    EXPECT_FALSE(spare->activeSelf());

    world.destroy(late);
    frames(1);
    input.setOnScreenControls(true);
    frames(1);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_TRUE(spare->activeSelf());  // the game had shown it
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(ControlsPanel, AnAuthorHiddenButtonStaysHiddenAndAPanelShownAgainComesUpRight) {
    input.setOnScreenControls(false);
    frames(1);
    input.setOnScreenControls(true);
    frames(1);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_FALSE(spare->activeSelf());

    // The menus hide the whole panel, the player turns the controls off meanwhile: the panel
    // comes back without its buttons, not with them for a frame.
    panel->setActive(false);
    input.setOnScreenControls(false);
    panel->setActive(true);
    EXPECT_FALSE(left->activeInHierarchy());
}

}  // namespace
}  // namespace platform
