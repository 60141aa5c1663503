#pragma once
// Puts the game together on an engine: every component class registered, the list of
// scenes, the sounds and other assets.
#include <memory>
#include <string>

#include "host/Engine.h"

namespace game {

// Where scenes/ lives: --data, then TRUCKGAME_DATA, then share/truckgame beside an installed
// executable's bin folder, then the source tree it was built from.
std::string defaultDataFolder();

void registerGameComponents(host::Registry& registry);
void addSceneList(host::Engine& engine);
void addAssets(host::Engine& engine);
// The settings file of the game (dataFolder/settings/game.json): ad units, store addresses.
void loadGameSettings(host::Engine& engine, const std::string& dataFolder);

// The picture folders as the game's components name them (the player's avatar pictures and
// number-plate pictures on the device's shared storage).
inline constexpr const char* kAvatarFolder = "/mnt/sdcard/Ostrawen/Avatar/";
inline constexpr const char* kPlateFolder = "/mnt/sdcard/Ostrawen/Plate/";
// Pictures from this machine's files: the two folders become `root`/Avatar and `root`/Plate.
void useLocalPictureFolders(host::Engine& engine, const std::string& root);

// The reminders' own file beside the store in `folder`, as the game and its commands read it.
std::unique_ptr<host::StoreBackend> localRemindersFile(const std::string& folder);
// Keeps the reminders in that file, unless another game owns the store there (the engine's
// store is read-only): that game delivers them and writes the file, so this one neither
// delivers nor rewrites them and keeps what it schedules in memory, like its progress.
void useLocalReminders(host::Engine& engine, const std::string& folder);

// A ready engine on the given store.
std::unique_ptr<host::Engine> makeEngine(std::unique_ptr<host::StoreBackend> store,
                                         const std::string& dataFolder);

}  // namespace game
