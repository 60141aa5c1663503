/*
 * Assembles an engine in a fixed sequence: component classes, assets, the scene list, the settings
 * file, the notice and quality choice, and last the names of the two picture folders. makeEngine
 * runs that sequence on the store it is handed, taking scenes and settings from the same data
 * folder. The functions for local pictures and reminders work on an engine that already exists,
 * pointing it at real folders and a reminders file.
 */
#include "game/GameSetup.h"

#include <cstdlib>
#include <ctime>
#include <functional>

#include "ads/AdsRegistration.h"
#include "cameras/CameraAssets.h"
#include "cameras/CamerasRegistration.h"
#include "decor/DecorAssets.h"
#include "decor/DecorRegistration.h"
#include "decor/city/CityRegistration.h"
#include "economy/EconomyRegistration.h"
#include "equipment/EquipmentRegistration.h"
#include "game/Content.h"
#include "game/Pictures.h"
#include "game/SceneNotice.h"
#include "game/Sounds.h"
#include "garage/GarageLooks.h"
#include "garage/GarageRegistration.h"
#include "host/Files.h"
#include "host/Log.h"
#include "host/notifications/LocalNotifications.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Label.h"
#include "menus/MenusRegistration.h"
#include "missions/MissionsRegistration.h"
#include "platform/headless/FileStoreBackend.h"
#include "platform/headless/InstalledData.h"
#include "platform/headless/LocalFiles.h"
#include "settings/QualityChoice.h"
#include "settings/SettingsRegistration.h"
#include "traffic/TrafficContent.h"
#include "traffic/TrafficRegistration.h"

#ifndef TRUCKGAME_SOURCE_DIR
#define TRUCKGAME_SOURCE_DIR "."
#endif

namespace game {

std::string defaultDataFolder() {
    // A variable that is set but empty counts as unset, and the search goes on.
    if (const char* env = std::getenv("TRUCKGAME_DATA"); env && *env) return env;
    // An installed game reads the data installed beside it; a build reads its source tree.
    if (std::string installed = platform::installedDataFolder(); !installed.empty()) return installed;
    // When the build does not define the macro this is ".", so the data is looked for in the
    // current directory.
    return TRUCKGAME_SOURCE_DIR;
}

void registerGameComponents(host::Registry& registry) {
    registerMissions(registry);
    registerEconomy(registry);
    registerMenus(registry);
    registerTraffic(registry);
    registerGarage(registry);
    registerCameras(registry);
    registerSettings(registry);
    registerEquipment(registry);
    registerAds(registry);
    registerDecor(registry);
    registerCity(registry);
    registry.add<SceneNotice>().field("panel", &SceneNotice::panel).field("text", &SceneNotice::text);
}

void addSceneList(host::Engine& engine) {
    // The game's scenes in build order; "garage" and "Garage" are one scene.
    host::SceneManager& s = *engine.scenes;
    s.addScene("giris");
    s.addScene("Garage", "Garage.json", {"garage"});
    // Adds harita1 to harita5. Counted from zero, giris is 0, Garage 1, these 2 to 6, serbest1 7,
    // drift 8 and Shop 9; a scene put in between moves the later ones.
    for (int map = 1; map <= 5; ++map) s.addScene("harita" + std::to_string(map));
    s.addScene("serbest1");
    s.addScene("drift");
    s.addScene("Shop");
}

void addAssets(host::Engine& engine) {
    addSounds(engine.assets);
    addMeshesAndMaterials(engine.assets);
    addTrafficMaterials(engine.assets);
    addGarageMaterials(engine.assets);
    addMirrorAssets(engine.assets);
    addSettingsAssets(engine.assets);
    addPictures(engine.assets);
    addDecorAssets(engine.assets);
}

void loadGameSettings(host::Engine& engine, const std::string& dataFolder) {
    std::string error;
    // A settings file that fails to load is only logged, and setup carries on.
    if (!engine.services.config.loadFile(dataFolder + "/settings/game.json", error)) host::log(error);
}

void useLocalPictureFolders(host::Engine& engine, const std::string& root) {
    // The swap comes first so that both folders are set on the new LocalFiles. The constants stay
    // as the names and only the paths change: a root of "/data" gives "/data/Avatar" and
    // "/data/Plate".
    engine.setFiles(std::make_unique<platform::LocalFiles>());
    engine.files->setFolder(kAvatarFolder, root + "/Avatar");
    engine.files->setFolder(kPlateFolder, root + "/Plate");
}

std::unique_ptr<host::StoreBackend> localRemindersFile(const std::string& folder) {
    return std::make_unique<platform::FileStoreBackend>(folder, std::function<std::time_t()>{},
                                                        host::LocalNotifications::kFileName,
                                                        host::LocalNotifications::kMaxDocumentBytes);
}

void useLocalReminders(host::Engine& engine, const std::string& folder) {
    // Asks the backend of the engine's own store, so that store has to be in place before this is
    // called; returning here leaves the reminders file unopened.
    if (engine.prefs->backend().readOnly()) {
        host::log("reminders: the saved game is in use by another game, which keeps its reminders");
        return;
    }
    engine.notifications->open(localRemindersFile(folder));
}

std::unique_ptr<host::Engine> makeEngine(std::unique_ptr<host::StoreBackend> store,
                                         const std::string& dataFolder) {
    auto engine = std::make_unique<host::Engine>(std::move(store), dataFolder + "/scenes");
    registerGameComponents(engine->registry);
    addAssets(*engine);
    addSceneList(*engine);
    loadGameSettings(*engine, dataFolder);
    addSceneNotice(*engine);
    addQualityChoice(*engine);
    // Named, but with nothing on them until a platform points them at real folders.
    engine->files->setFolder(kAvatarFolder, kAvatarFolder);
    engine->files->setFolder(kPlateFolder, kPlateFolder);
    return engine;
}

}  // namespace game
