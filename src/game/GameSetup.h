#pragma once
// Puts the game together on an engine: every component class registered, the list of
// scenes, the sounds and other assets.
#include <memory>
#include <string>

#include "host/Engine.h"

namespace game {

// Where scenes/ lives: --data, then TRUCKGAME_DATA, then the source tree it was built from.
std::string defaultDataFolder();

void registerGameComponents(host::Registry& registry);
void addSceneList(host::Engine& engine);
void addAssets(host::Engine& engine);
// The settings file of the game (dataFolder/settings/game.json): ad units, store addresses.
void loadGameSettings(host::Engine& engine, const std::string& dataFolder);

// A ready engine on the given store.
std::unique_ptr<host::Engine> makeEngine(std::unique_ptr<host::StoreBackend> store, const std::string& dataFolder);

}  // namespace game
