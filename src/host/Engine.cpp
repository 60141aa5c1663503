#include "host/Engine.h"

#include "host/Files.h"
#include "host/Input.h"
#include "host/ads/AdService.h"
#include "host/audio/AudioRegistration.h"
#include "host/audio/AudioSystem.h"
#include "host/notifications/LocalNotifications.h"
#include "host/physics/PhysicsRegistration.h"
#include "host/physics/PhysicsSystem.h"
#include "host/render/RenderRegistration.h"
#include "host/scene/SceneManager.h"
#include "host/traffic/TrafficAgentsRegistration.h"
#include "host/ui/UiRegistration.h"
#include "host/ui/UiSystem.h"
#include "host/vehicle/VehicleRegistration.h"

namespace host {

void registerHostComponents(Registry& registry) {
    registerUi(registry);
    registerAudio(registry);
    registerRender(registry);
    registerPhysics(registry);
    registerVehicle(registry);
    registerTrafficAgents(registry);
}

Engine::Engine(std::unique_ptr<StoreBackend> store, const std::string& scenesRoot)
    : prefs(std::make_unique<PrefStore>(std::move(store))),
      services(*prefs, manualClock),
      world(&registry, &services) {
    registerHostComponents(registry);
    // Frame order of the systems: the scene switch first, then this frame's input, the UI
    // that reads it, physics, and the sound bookkeeping.
    scenes = std::make_unique<SceneManager>(world, registry, assets, scenesRoot);
    input = std::make_unique<Input>();
    world.addSystem(input.get());
    ui = std::make_unique<UiSystem>(world, *input);
    world.addSystem(ui.get());
    physics = std::make_unique<PhysicsSystem>();
    world.addSystem(physics.get());
    audio = std::make_unique<AudioSystem>(world);
    ads = std::make_unique<AdService>();
    world.addSystem(ads.get());
    notifications = std::make_unique<LocalNotifications>(services);
    world.addSystem(notifications.get());
    setFiles(std::make_unique<NoFiles>());
}

void Engine::setFiles(std::unique_ptr<FileService> next) {
    // False only on the constructor's call. Later the old service may still hold loads whose
    // handles would never become done if it were dropped with them, so they are handed over first.
    // The new service must not be null.
    if (files) {
        files->finishAll();
        for (auto& f : files->folders()) next->setFolder(f.game, f.local);
    }
    files = std::move(next);
    // Only the folders were copied above, so the assets are set again, and services is pointed at
    // the new object because the old one is gone.
    files->setAssets(&assets);
    services.setFiles(*files);
}

Engine::~Engine() {
    // Components reach the systems while they are destroyed: the scene goes first.
    world.shutdown();
    world.removeSystem(notifications.get());
    world.removeSystem(ads.get());
    world.removeSystem(physics.get());
    world.removeSystem(ui.get());
    world.removeSystem(input.get());
    notifications.reset();
    ads.reset();
    audio.reset();
    physics.reset();
    ui.reset();
    input.reset();
    scenes.reset();
    files->finishAll();
    // Last, so that values stored while the scene was torn down are written too.
    prefs->flush();
}

void Engine::frame(float frameTime, float realTime) {
    files->poll();
    // A full-screen advert on screen holds play, the level's clocks among it, until it goes;
    // one shown as a scene ends stays up over the next, which starts held.
    world.time().holdPlay(ads.get(), "advert", ads->fullScreenShowing());
    world.frame(frameTime, realTime);
    prefs->tick(world.time().realtime());
}

}  // namespace host
