#pragma once
// A small junction built in code on a full engine: lamp views whose lamps are renderers
// with a lighting material in their second slot, controllers wired to them, and a frame
// stepper that reads every lamp as a letter so a test can compare whole timelines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/PrefStore.h"
#include "host/World.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "traffic/LampViews.h"

namespace traffictest {

// Exact in binary, so the timed steps end on predictable frames.
constexpr float kDt = 0.125f;

// (frame, value) at every frame on which something watched changed.
using Timeline = std::vector<std::pair<int, std::string>>;

class TrafficFixture : public ::testing::Test {
protected:
    TrafficFixture()
        : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)),
          world(engine->world) {
        host::Log::instance().setEcho(false);
        housing = host::addMaterial(engine->assets,
                                    std::make_shared<host::Material>("housing", host::Color::black()));
        lens =
            host::addMaterial(engine->assets, std::make_shared<host::Material>("lens", host::Color::white()));
    }
    ~TrafficFixture() override { host::Log::instance().setEcho(true); }

    host::MeshRenderer* lamp(host::Object* head, const std::string& name) {
        host::Object* o = world.createObject(name, head);
        auto* r = o->add<host::MeshRenderer>();
        r->setSharedMaterials({housing, lens});
        return r;
    }
    // A car signal head below `parent` (the hidden junction root when null).
    game::ViewCarSemaphore* carHead(host::Object* parent, const std::string& name) {
        host::Object* head = child(parent, name);
        auto* v = head->add<game::ViewCarSemaphore>();
        v->mshR = lamp(head, "Red");
        v->mshY = lamp(head, "Yellow");
        v->mshG = lamp(head, "Green");
        v->mshA = lamp(head, "Arrow");
        return v;
    }
    game::ViewPeopleSemaphore* peopleHead(host::Object* parent, const std::string& name) {
        host::Object* head = child(parent, name);
        auto* v = head->add<game::ViewPeopleSemaphore>();
        v->mshR = lamp(head, "Red");
        v->mshG = lamp(head, "Green");
        return v;
    }
    // Everything is built below a hidden root, so no creation call runs before the
    // fields are set; showing the root makes them all, in scene order.
    host::Object* child(host::Object* parent, const std::string& name) {
        if (!root) {
            root = world.createObject("Junction");
            root->setActive(false);
        }
        return world.createObject(name, parent ? parent : root);
    }
    void attachAll() {
        if (root) root->setActive(true);
    }

    static bool lit(host::MeshRenderer* r) {
        const auto& m = r->drawnMaterials();
        return m.size() > 1 && m[1]->isKeywordEnabled("_EMISSION");
    }
    // "RYGA" with '.' for a dark lamp.
    static std::string show(game::ViewCarSemaphore* v) {
        std::string s;
        s += lit(v->mshR) ? 'R' : '.';
        s += lit(v->mshY) ? 'Y' : '.';
        s += lit(v->mshG) ? 'G' : '.';
        s += lit(v->mshA) ? 'A' : '.';
        return s;
    }
    static std::string show(game::ViewPeopleSemaphore* v) {
        std::string s;
        s += lit(v->mshR) ? 'R' : '.';
        s += lit(v->mshG) ? 'G' : '.';
        return s;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(kDt);
    }

    // A controller below the junction root with the usual times: yellow 0.5 s, green 1 s,
    // red 0.5 s, pedestrians 1 s, ticks of 0.3 s (three frames) and two blink-offs a flicker.
    template <class C>
    C* controller() {
        auto* c = child(nullptr, "Controller")->add<C>();
        c->yellowTime = 0.5f;
        c->greenTime = 1;
        c->redTime = 0.5f;
        c->peopleTime = 1;
        c->flickRate = 0.3f;
        c->maxFlickCount = 2;
        return c;
    }
    // Steps n frames: (frame, value) at every frame on which `watch` changed, frame 1 being
    // the scene start.
    template <class Watch>
    Timeline changes(int n, Watch watch) {
        Timeline out;
        std::string last;
        for (int f = 1; f <= n; ++f) {
            frames(1);
            std::string now = watch();
            if (now != last) out.push_back({f, now});
            last = now;
        }
        return out;
    }

    std::unique_ptr<host::Engine> engine;
    host::World& world;
    host::Material* housing = nullptr;
    host::Material* lens = nullptr;
    host::Object* root = nullptr;
};

}  // namespace traffictest
