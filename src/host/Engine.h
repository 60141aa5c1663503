#pragma once
// Everything a running game needs, put together in the order they depend on each other:
// registry and assets, preference store, clock and services, the world, and the systems
// that take their turn in each frame (scene manager, input, UI, physics, audio, ads). The
// platforms (headless runner, window, browser) create one and drive its frames.
#include <memory>
#include <string>

#include "host/Assets.h"
#include "host/PrefStore.h"
#include "host/Registry.h"
#include "host/Services.h"
#include "host/World.h"

namespace host {

class Input;
class UiSystem;
class AudioSystem;
class AdService;
class LocalNotifications;
class PhysicsSystem;
class SceneManager;
class FileService;

class Engine {
public:
    Engine(std::unique_ptr<StoreBackend> store, const std::string& scenesRoot);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Puts the platform's picture folders in place of the empty default (folders already set
    // on the old service move over).
    void setFiles(std::unique_ptr<FileService> files);

    // One frame: pictures that finished loading handed over, play held while a full-screen
    // advert is on screen, the world's frame, then the store's write-behind on the real clock.
    void frame(float frameTime, float realTime);
    void frame(float frameTime) { frame(frameTime, frameTime); }

    Registry registry;
    Assets assets;
    std::unique_ptr<PrefStore> prefs;
    ManualClock manualClock;
    Services services;
    World world;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<Input> input;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<PhysicsSystem> physics;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<AdService> ads;
    std::unique_ptr<LocalNotifications> notifications;
    std::unique_ptr<FileService> files;
};

// Registers the host's own components (UI, audio, render, physics).
void registerHostComponents(Registry& registry);

}  // namespace host
