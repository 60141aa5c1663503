#pragma once
// A scene built in code on a full engine with the advertising components: a truck, a fuel
// station, the mission manager, labels and panels, answers of the service by hand, and
// calls by registered name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/World.h"
#include "host/ads/AdService.h"
#include "host/physics/Rigidbody.h"
#include "host/ui/Label.h"
#include "host/vehicle/VehicleController.h"
#include "support/CallByName.h"

namespace adstest {

using host::AdAnswer;
using host::Object;

constexpr float kFrame = 0.25f;
constexpr const char* kMoneyKey = "totalMoneyKey";

class AdsFixture : public ::testing::Test {
protected:
    AdsFixture()
        : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)) {
        host::Log::instance().setEcho(false);
        host::Log::instance().clear();
    }

    host::World& world() { return engine->world; }
    host::PrefStore& prefs() { return *engine->prefs; }
    host::AdService& ads() { return *engine->ads; }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    void call(host::Component& c, const std::string& operation,
              const host::Value& arg = host::Value::none()) {
        callByName(engine->registry, c, operation, arg);
    }
    int answer(AdAnswer a) { return ads().answer(a); }

    // A component on an object of its own, with its start call made.
    template <class T>
    T* make(const std::string& name) {
        T* t = world().createObject(name)->add<T>();
        return t;
    }
    host::Label* label(const std::string& name) {
        auto* l = world().createObject(name)->add<host::Label>();
        l->text = "-";
        return l;
    }
    Object* panel(const std::string& name, bool shown) {
        Object* p = world().createObject(name);
        p->setActive(shown);
        return p;
    }
    host::VehicleController* truck(float fuel, bool running) {
        Object* root = world().createObject("Truck");
        root->setTag("Player");
        root->setPosition({0, 0, 80});
        root->add<host::Rigidbody>()->setKinematic(true);
        auto* v = root->add<host::VehicleController>();
        v->engineRunning = running;
        v->playerControl = false;
        v->fuelLevel = fuel;
        v->idleConsumption = 0;
        v->consumption = 0;
        return v;
    }
    int logCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : host::Log::instance().lines()) n += l == line ? 1 : 0;
        return n;
    }

    std::unique_ptr<host::Engine> engine;
};

}  // namespace adstest
