// Several fingers on the test parking level's on-screen controls at once, as every phone player
// drives: the gas held by one thumb while the other steers. Fingers come as the desktop's
// touch-screen events (each device finger its own touch number); what is checked is what the
// controls hold and what the truck is asked to do, frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Input.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Canvas.h"
#include "host/ui/Selectable.h"
#include "host/ui/UiSystem.h"
#include "host/vehicle/DrivingControls.h"
#include "host/vehicle/SteeringWheel.h"
#include "host/vehicle/VehicleController.h"
#include "platform/desktop/InputHook.h"

namespace platform {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Degrees turned from heading `a` to heading `b`, clockwise (to the right) positive.
float headingChange(float a, float b) {
    return std::remainder(b - a, 360.0f);
}

class FingersOnTheLevel : public ::testing::Test {
protected:
    void SetUp() override {
        engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
        engine->input->setScreenSize(kWidth, kHeight);
    }
    void TearDown() override { engine->world.shutdown(); }

    void load(int scheme) {
        engine->prefs->setInt(host::keys::kControll, scheme);
        ASSERT_TRUE(
            engine->scenes->loadSceneFile(std::string(TRUCKGAME_SOURCE_DIR) + "/scenes/test/parking.json"));
        frames(2);
        controls = engine->world.find("Canvas/Controls")->get<host::DrivingControls>();
        wheel = engine->world.find("Canvas/Controls/Wheel")->get<host::SteeringWheel>();
        truck = engine->world.find("Truck")->get<host::VehicleController>();
        ASSERT_NE(controls, nullptr);
        ASSERT_NE(wheel, nullptr);
        ASSERT_NE(truck, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0f / 60);
    }

    // Screen pixels of a named place: a control's centre, a point round the wheel's rim
    // ("rim90" is its top, "rim0" its right side), or "out" (the open street).
    host::Vec3 at(const std::string& place) {
        host::Canvas* canvas = engine->ui->primaryCanvas();
        if (place == "out") return {kWidth * 0.5f, kHeight * 0.2f, 0};
        if (place.rfind("rim", 0) == 0) {
            const float a = std::stof(place.substr(3)) * host::kDegToRad;
            const host::UiRect r = wheel->rect();
            const host::Vec3 c = r.center();
            const float radius = 0.4f * r.width;
            return canvas->canvasToScreen({c.x + radius * std::cos(a), c.y + radius * std::sin(a), 0});
        }
        host::Object* o = engine->world.find("Canvas/Controls/" + place);
        if (!o) ADD_FAILURE() << "no control " << place;
        return o ? canvas->canvasToScreen(o->get<host::Selectable>()->rect().center()) : host::Vec3();
    }
    void finger(Uint32 type, SDL_FingerID id, host::Vec3 p) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.type = type;
        e.tfinger.touchId = 3;
        e.tfinger.fingerId = id;
        e.tfinger.x = p.x / kWidth;
        e.tfinger.y = p.y / kHeight;
        e.tfinger.pressure = 1;
        desktop.forward(e, *engine->input, space);
    }
    void blur() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        desktop.forward(e, *engine->input, space);
    }
    // What the controls hold, as letters: G gas, B brake, L left, R right, H handbrake, W the
    // wheel.
    std::string held() const {
        std::string s;
        if (controls->gas) s += 'G';
        if (controls->brake) s += 'B';
        if (controls->left) s += 'L';
        if (controls->right) s += 'R';
        if (controls->handbrake) s += 'H';
        if (wheel->held()) s += 'W';
        return s;
    }

    std::unique_ptr<host::Engine> engine;
    DesktopInput desktop;
    PointerSpace space{kWidth, kHeight, kWidth, kHeight};
    host::DrivingControls* controls = nullptr;
    host::SteeringWheel* wheel = nullptr;
    host::VehicleController* truck = nullptr;
};

TEST_F(FingersOnTheLevel, EachFingerReleasesExactlyWhatItPressed) {
    struct Case {
        const char* name;
        int scheme;
        std::vector<std::string> steps;  // "down F PLACE", "move F PLACE", "up F", "blur"; frames after each
        const char* held;                // what is held after each step, "|" between them
    };
    const std::vector<Case> cases = {
        {"the steering thumb lifts, the gas stays",
         0,
         {"down 1 Gas", "down 2 Left", "up 2", "up 1"},
         "G|GL|G|"},
        {"the gas thumb lifts, the steering stays",
         0,
         {"down 1 Gas", "down 2 Right", "up 1", "up 2"},
         "G|GR|R|"},
        {"steering from one side to the other under a held gas",
         0,
         {"down 1 Gas", "down 2 Left", "up 2", "down 2 Right", "up 2"},
         "G|GL|G|GR|G"},
        {"three fingers, the middle one lifts",
         0,
         {"down 1 Gas", "down 2 Left", "down 3 Handbrake", "up 2", "up 3", "up 1"},
         "G|GL|GLH|GH|G|"},
        {"a thumb sliding off the steering button lets it go",
         0,
         {"down 1 Gas", "down 2 Right", "move 2 out", "move 2 Right", "up 2"},
         "G|GR|G|G|G"},
        {"a thumb sliding from the gas to the brake presses neither",
         0,
         {"down 1 Gas", "move 1 Brake", "up 1"},
         "G||"},
        {"the window losing focus lets go of every finger",
         0,
         {"down 1 Gas", "down 2 Left", "blur"},
         "G|GL|"},
        {"the wheel lets go when its finger lifts, the gas stays",
         1,
         {"down 1 Gas", "down 2 rim90", "move 2 rim0", "up 2", "up 1"},
         "G|GW|GW|G|"},
        {"the gas lifts while the wheel is held",
         1,
         {"down 2 rim90", "down 1 Gas", "up 1", "move 2 rim0"},
         "W|GW|W|W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(load(c.scheme));
        std::string journal;
        std::map<SDL_FingerID, host::Vec3> where;
        for (const std::string& step : c.steps) {
            std::istringstream in(step);
            std::string verb, place;
            SDL_FingerID id = 0;
            in >> verb >> id >> place;
            if (verb == "down" || verb == "move") {
                where[id] = at(place);
                finger(verb == "down" ? SDL_FINGERDOWN : SDL_FINGERMOTION, id, where[id]);
            } else if (verb == "up") {
                finger(SDL_FINGERUP, id, where[id]);
            } else if (verb == "blur") {
                blur();
            }
            frames(2);
            journal += (&step == &c.steps.front() ? "" : "|") + held();
        }
        EXPECT_EQ(journal, c.held);
        blur();  // the fingers still down, for the next case
        frames(2);
    }
}

TEST_F(FingersOnTheLevel, TheTruckDrivesStraightOnOnceTheSteeringThumbLifts) {
    for (const char* steering : {"Right", "rim"}) {
        SCOPED_TRACE(steering);
        const bool withWheel = std::string(steering) == "rim";
        ASSERT_NO_FATAL_FAILURE(load(withWheel ? 1 : 0));
        host::Object& body = truck->object();
        finger(SDL_FINGERDOWN, 1, at("Gas"));
        frames(60);
        ASSERT_GT(truck->speed(), 1);
        const float straight = body.eulerAngles().y;

        if (withWheel) {
            finger(SDL_FINGERDOWN, 2, at("rim90"));
            frames(1);
            finger(SDL_FINGERMOTION, 2, at("rim0"));
        } else {
            finger(SDL_FINGERDOWN, 2, at("Right"));
        }
        frames(30);
        EXPECT_GT(truck->steerInput, 0.4f);
        finger(SDL_FINGERUP, 2, withWheel ? at("rim0") : at("Right"));
        frames(60);  // the wheel is back within half a second, the front wheels soon after
        EXPECT_FLOAT_EQ(truck->steerInput, 0);
        EXPECT_FLOAT_EQ(truck->throttleInput, 1) << "lifting the steering thumb let go of the gas";
        EXPECT_FLOAT_EQ(wheel->angle(), 0);
        const float turned = body.eulerAngles().y;
        EXPECT_GT(headingChange(straight, turned), 2) << "steering right did not turn the truck right";
        frames(60);
        EXPECT_NEAR(headingChange(turned, body.eulerAngles().y), 0, 0.5f)
            << "the truck kept turning after the thumb lifted";
        EXPECT_GT(truck->speed(), 1);
        finger(SDL_FINGERUP, 1, at("Gas"));
        frames(2);
    }
}

}  // namespace
}  // namespace platform
