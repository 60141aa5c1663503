#pragma once
// A driving scene built in code on a full engine, with the economy components registered:
// helpers for panels, labels, sounds, trigger zones, vehicles and calls by registered name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/EconomyRegistration.h"
#include "economy/MoneyText.h"
#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Registry.h"
#include "host/Value.h"
#include "host/World.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/ui/Label.h"
#include "support/CallByName.h"
#include "host/vehicle/VehicleController.h"

namespace economytest {

using host::Object;
using host::Value;
using host::Vec3;

constexpr float kFrame = 0.25f;  // exact in binary, so counted seconds come out exact
const Vec3 kFarAway{0, 0, 60};
constexpr const char* kMoneyKey = "totalMoneyKey";

class EconomyFixture : public ::testing::Test {
protected:
    EconomyFixture()
        : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)) {
        host::Log::instance().setEcho(false);
        game::registerEconomy(engine->registry);
    }

    host::World& world() { return engine->world; }
    host::PrefStore& prefs() { return *engine->prefs; }
    int storedMoney() { return prefs().getInt(kMoneyKey); }

    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    void call(host::Component& c, const std::string& operation, const Value& arg = Value::none()) {
        callByName(engine->registry, c, operation, arg);
    }

    Object* panel(const std::string& name, bool shown) {
        Object* p = world().createObject(name);
        p->setActive(shown);
        return p;
    }
    host::Label* label(const std::string& name) {
        auto* l = world().createObject(name)->add<host::Label>();
        l->text = "-";
        return l;
    }
    host::AudioClip* clip(const std::string& name) {
        return host::addClip(engine->assets, std::make_shared<host::AudioClip>(name, 1.0f));
    }
    // A sound source that plays `clipName` when told to, never by itself.
    host::AudioSource* sound(const std::string& name, const std::string& clipName) {
        auto* s = world().createObject(name)->add<host::AudioSource>();
        s->playOnAwake = false;
        s->clip = clip(clipName);
        return s;
    }
    // How many times a clip has started since the scene was built.
    int starts(const std::string& clipName) const {
        int n = 0;
        for (const auto& e : engine->audio->events())
            if (e.kind == host::SoundEvent::Kind::Started && e.clip == clipName) ++n;
        return n;
    }

    // A trigger volume 4 m across.
    Object* zone(const std::string& name, Vec3 at = {}) {
        Object* z = world().createObject(name);
        z->setPosition(at);
        auto* c = z->add<host::Collider>();
        c->size = {4, 2, 4};
        c->trigger = true;
        return z;
    }
    // A kinematic body with a collider and the tag on its own object; it goes where it is put.
    Object* body(const std::string& name, const std::string& tag, Vec3 at = kFarAway,
                 Object* parent = nullptr) {
        Object* b = world().createObject(name, parent);
        b->setTag(tag);
        b->setPosition(at);
        b->add<host::Rigidbody>()->setKinematic(true);
        b->add<host::Collider>()->size = {2, 2, 2};
        return b;
    }
    // A parked truck: the controller on the root, its tagged collider on a child (as the
    // authored vehicles have them). The engine is off so the tank level only moves by fills.
    host::VehicleController* truck(const std::string& name, float fuel = 20, Vec3 at = kFarAway) {
        Object* root = world().createObject(name);
        root->setPosition(at);
        root->add<host::Rigidbody>()->setKinematic(true);
        auto* v = root->add<host::VehicleController>();
        v->engineRunning = false;
        v->playerControl = false;
        v->fuelLevel = fuel;
        v->fuelCapacity = 100;
        Object* hull = world().createObject(name + " hull", root);
        hull->setTag("Player");
        hull->add<host::Collider>()->size = {2, 2, 2};
        return v;
    }

    std::unique_ptr<host::Engine> engine;
};

}  // namespace economytest
