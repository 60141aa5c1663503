/*
 * Builds a complete level scene in memory and gives the tests helpers to run frames, park the
 * truck and read the outcome. The constructor creates the engine, then the assets, then the scene
 * objects, and wires them to the manager without running a frame. A test can therefore still set
 * preferences and manager fields before its first frames() call, then park and inspect the
 * results. Objects are held as raw pointers into the engine's world, so they must not be used
 * after the engine is gone.
 */
#pragma once
// A level scene built in code on a full engine: the mission manager on the "Manager" object
// with every panel, label, indicator and clip it refers to, and a "Player" truck with a body.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include "host/Log.h"
#include "host/PrefStore.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/physics/Rigidbody.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Label.h"
#include "menus/MenusRegistration.h"
#include "missions/ParkingManager.h"
#include "missions/ParkingRegistration.h"
#include "missions/TimeDown.h"

namespace missionstest {

constexpr float kDt = 1 / 60.f;

// The game's own registration may not carry these classes yet.
inline std::unique_ptr<host::Engine> makeTestEngine() {
    // The in-memory backend gives each engine its own saved game that starts empty and never
    // reaches the disk.
    auto engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
    // Looks for one class of each group first, so a group that makeEngine already registered is
    // not registered twice.
    if (!engine->registry.find("ParkingManager")) game::registerParking(engine->registry);
    if (!engine->registry.find("MainUtility")) game::registerMenus(engine->registry);
    return engine;
}

class LevelFixture : public ::testing::Test {
protected:
    LevelFixture() : engine(makeTestEngine()), world(engine->world), prefs(*engine->prefs) {
        // The log is one shared instance, so the destructor has to switch echo back on for tests
        // that follow.
        host::Log::instance().setEcho(false);
        // The names matter: starts() matches sound events by clip name.
        success = host::addClip(engine->assets, std::make_shared<host::AudioClip>("success", 1.0f));
        lost = host::addClip(engine->assets, std::make_shared<host::AudioClip>("lost", 1.0f));
        // Red is neither the white of a free spot nor the green of a parked one, so a tint on the
        // shared material would show.
        material =
            host::addMaterial(engine->assets, std::make_shared<host::Material>("park", host::Color::red()));

        manager = world.createObject("Manager");
        manager->setTag("Manager");
        pm = manager->add<game::ParkingManager>();
        // Panels the manager is expected to show begin hidden, and those it hides begin shown, so
        // a check cannot pass just because nothing happened.
        pm->FinishMenu = panel("FinishMenu", false);
        pm->TimerCountMen = panel("TimerCountMen", true);
        pm->Controller = panel("Controller", true);
        pm->FailedMenu = panel("FailedMenu", false);
        pm->timenedmenu = panel("timenedmenu", false);
        pm->TimeDownMenu = panel("TimeDownMenu", true);
        pm->Helper = panel("Helper", false);
        pm->kazabilgi = panel("kazabilgi", false);
        pm->CountDownText = label("Count");
        pm->CollistionCountText = label("Collisions");
        pm->FinishScoreText = label("FinishScore");
        pm->bestTime = label("Penalty");
        pm->currentTime = label("TimeLeft");
        pm->_text = label("Clock");
        stars = {panel("star1", false), panel("star2", false), panel("star3", false), panel("star4", false),
                 panel("star5", false)};
        pm->star1 = stars[0];
        pm->star2 = stars[1];
        pm->star3 = stars[2];
        pm->star4 = stars[3];
        pm->star5 = stars[4];
        // Index equals the number of accidents shown. The scene starts on index 0, no accidents.
        indicators = {panel("sifir", true), panel("bir", false),  panel("iki", false),
                      panel("uc", false),   panel("dort", false), panel("bes", false)};
        pm->sifir = indicators[0];
        pm->bir = indicators[1];
        pm->iki = indicators[2];
        pm->uc = indicators[3];
        pm->dort = indicators[4];
        pm->bes = indicators[5];
        pm->clipSucces = success;
        pm->clipLost = lost;

        host::Object* spot = world.createObject("ParkSpot");
        parkRenderer = spot->add<host::MeshRenderer>();
        parkRenderer->setSharedMaterial(material);
        pm->ParkRenderer = parkRenderer;

        // This truck has a body but no collider, so tests park it by calling parkets() themselves.
        host::Object* truck = world.createObject("Truck");
        truck->setTag("Player");
        truckBody = truck->add<host::Rigidbody>();
    }
    ~LevelFixture() override { host::Log::instance().setEcho(true); }

    host::Object* panel(const std::string& name, bool shown) {
        host::Object* o = world.createObject(name);
        o->setActive(shown);
        return o;
    }
    host::Label* label(const std::string& name) { return world.createObject(name)->add<host::Label>(); }

    // A longer dt stretches the game time of a single step, not the number of updates.
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    // Parks the truck and runs on until the level has been scored (or a few seconds passed).
    void parkAndWait() {
        // At most 300 frames, five seconds of game time. It returns quietly when the level was
        // never scored, so a test that depends on scoring should check FinisheD itself.
        pm->parkets();
        for (int i = 0; i < 300 && !pm->FinisheD; ++i) engine->frame(kDt);
    }

    // The source the manager made for itself at level start.
    host::AudioSource* ownSource() const { return manager->get<host::AudioSource>(); }
    // Counts starts since the engine was made, so it can prove that a clip played exactly once or
    // not at all.
    int starts(const std::string& clip) const {
        int n = 0;
        for (const auto& e : engine->audio->events())
            if (e.kind == host::SoundEvent::Kind::Started && e.clip == clip) ++n;
        return n;
    }
    // Lowest star first: index 0 is star1.
    std::vector<bool> shownStars() const {
        std::vector<bool> out;
        for (auto* s : stars) out.push_back(s->activeSelf());
        return out;
    }
    std::vector<bool> shownIndicators() const {
        std::vector<bool> out;
        for (auto* s : indicators) out.push_back(s->activeSelf());
        return out;
    }

    // Declared first because world and prefs are references into it and are initialised after it.
    std::unique_ptr<host::Engine> engine;
    host::World& world;
    host::PrefStore& prefs;
    host::AudioClip* success = nullptr;
    host::AudioClip* lost = nullptr;
    host::Material* material = nullptr;
    host::Object* manager = nullptr;
    game::ParkingManager* pm = nullptr;
    std::vector<host::Object*> stars;
    std::vector<host::Object*> indicators;
    host::MeshRenderer* parkRenderer = nullptr;
    host::Rigidbody* truckBody = nullptr;
};

}  // namespace missionstest
