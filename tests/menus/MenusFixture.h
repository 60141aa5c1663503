#pragma once
// The game's engine on its real scene list, with objects built in code for the menu
// components under test: panels, labels, buttons, and a tap of the back key.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Input.h"
#include "host/Log.h"
#include "host/PrefStore.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Button.h"
#include "host/ui/Label.h"
#include "support/CallByName.h"

namespace menustest {

constexpr float kDt = 1 / 60.f;

class MenusFixture : public ::testing::Test {
protected:
    MenusFixture()
        : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)),
          world(engine->world),
          prefs(*engine->prefs),
          scenes(*engine->scenes) {
        host::Log::instance().setEcho(false);
        host::Log::instance().clear();
    }
    ~MenusFixture() override { host::Log::instance().setEcho(true); }

    host::Object* panel(const std::string& name, bool shown = true, host::Object* parent = nullptr) {
        host::Object* o = world.createObject(name, parent);
        o->setActive(shown);
        return o;
    }
    host::Label* label(const std::string& name, host::Object* parent = nullptr) {
        return world.createObject(name, parent)->add<host::Label>();
    }
    host::Button* button(const std::string& name) { return world.createObject(name)->add<host::Button>(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(kDt);
    }
    void run(float seconds) { frames(static_cast<int>(seconds / kDt + 0.5f)); }
    // Down for one frame, up on the next.
    void tapKey(host::KeyCode key) {
        engine->input->pressKey(key);
        frames(1);
        engine->input->releaseKey(key);
        frames(1);
    }
    void call(host::Component& c, const std::string& op, const host::Value& arg = host::Value::none()) {
        callByName(engine->registry, c, op, arg);
    }
    // Starts on a scene of the list and lets it begin.
    void open(const std::string& scene) {
        ASSERT_TRUE(scenes.loadScene(scene));
        frames(1);
    }

    std::unique_ptr<host::Engine> engine;
    host::World& world;
    host::PrefStore& prefs;
    host::SceneManager& scenes;
};

}  // namespace menustest
