/*
 * Gives the equipment tests an engine whose time moves only when they call frames. Tests add
 * parts, fill in component fields and then step; operations are called by name through the
 * engine's registry, and sounds are counted from the audio event log. Preferences live in memory,
 * so nothing is carried from one test to the next through them.
 */
#pragma once
// A full engine with the backhoe's parts built in code: a vehicle object with a hydraulic
// sound source and joints below it, stepped by hand with a fixed frame time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Input.h"
#include "host/Log.h"
#include "host/PrefStore.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "support/CallByName.h"

namespace equipmenttest {

// At this step a speed of 10 degrees per second gives one degree a frame, and a speed of 1 unit
// per second gives 0.1.
constexpr float kDt = 0.1f;

class EquipmentFixture : public ::testing::Test {
protected:
    EquipmentFixture()
        : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)),
          world(engine->world),
          input(*engine->input) {
        host::Log::instance().setEcho(false);
        host::Log::instance().clear();
        clip = host::addClip(engine->assets, std::make_shared<host::AudioClip>("hiss", 1.0f));
        vehicle = world.createObject("Vehicle");
        sound = vehicle->add<host::AudioSource>();
        sound->clip = clip;
        sound->playOnAwake = false;
    }
    // The log is a single shared instance, so the echo switched off in the constructor must be
    // restored for whatever runs next.
    ~EquipmentFixture() override { host::Log::instance().setEcho(true); }

    // Position and angles are relative to the vehicle, the parent of each part made here.
    host::Object* part(const std::string& name, host::Vec3 at = {}, host::Vec3 euler = {}) {
        host::Object* o = world.createObject(name, vehicle);
        o->setLocalPosition(at);
        o->setLocalEulerAngles(euler);
        return o;
    }
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    void call(host::Component& c, const std::string& op) { callByName(engine->registry, c, op); }
    int starts(const std::string& clipName) const {
        int n = 0;
        for (const auto& e : engine->audio->events())
            if (e.kind == host::SoundEvent::Kind::Started && e.clip == clipName) ++n;
        return n;
    }

    // Must stay above the two references: members are initialised in declaration order, and both
    // are bound through this pointer.
    std::unique_ptr<host::Engine> engine;
    host::World& world;
    host::Input& input;
    host::AudioClip* clip = nullptr;
    host::Object* vehicle = nullptr;
    host::AudioSource* sound = nullptr;
};

}  // namespace equipmenttest
