/*
 * Apart from the goal trigger, each method is a button action that passes its request to an engine
 * service or system. The three quality presets go through kalite, the named scenes through load,
 * and the two store buttons through open. The component keeps no state between calls; it reads
 * only the panel, materials and addresses set on it.
 */
#include "missions/win.h"

#include <iterator>

#include "host/Log.h"
#include "host/Object.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/physics/Collider.h"
#include "host/render/RenderSettings.h"
#include "host/scene/SceneManager.h"
#include "missions/FirstRun.h"

namespace game {

namespace {

constexpr const char* kGoalTag = "win";
constexpr int kHighQuality = 3;
constexpr int kMediumQuality = 2;
constexpr int kLowQuality = 0;

}  // namespace

void win::onTriggerEnter(host::Collider& other) {
    if (other.object().compareTag(kGoalTag) && levelbasarili) levelbasarili->setActive(true);
}

// The array order defines the index: 0 is gunbatimi and 3 is kapalisoguk, so 4 or -1 returns
// before the array is read. Reordering the entries would change what existing buttons select.
void win::havadurumu(int index) {
    host::Material* const skies[] = {gunbatimi, parcali, gunessicak, kapalisoguk};
    if (index < 0 || index >= static_cast<int>(std::size(skies))) return;
    host::Material* sky = skies[index];
    // A scene without lighting settings draws with the default sky; there is nothing to set.
    if (host::RenderSettings* settings = host::RenderSettings::find(world())) settings->skybox = sky;
}

// The index goes on as given; the presets below pass 3, 2 and 0.
void win::kalite(int qualityindex) {
    world().services().graphics.setQualityLevel(qualityindex);
}
void win::yuksek() {
    kalite(kHighQuality);
}
void win::orta() {
    kalite(kMediumQuality);
}
void win::dusuk() {
    kalite(kLowQuality);
}

// Does nothing when the world has no scene manager. The names passed in must match the game's
// scenes exactly.
void win::load(const std::string& scene) {
    if (auto* scenes = world().system<host::SceneManager>()) scenes->loadScene(scene);
}

void win::home() {
    load("giris");
}

// Reloads the current scene, so one button serves every level without knowing its name.
void win::tekrargame() {
    if (auto* scenes = world().system<host::SceneManager>()) scenes->reloadScene();
}

void win::serbest() {
    load("serbest1");
}
void win::levelsec() {
    load("Garage");
}
void win::mapbir() {
    load("harita1");
}
void win::map2() {
    load("harita2");
}

// An address set on the component wins over the one in the settings. If both are empty, the
// missing setting is logged by name and nothing is opened.
void win::open(const std::string& address, const char* setting) {
    const std::string url = address.empty() ? world().services().config.text(setting) : address;
    if (url.empty()) {
        host::log(std::string("win: no store address for \"") + setting + "\" in the game's settings");
        return;
    }
    world().services().application.openUrl(url);
}
void win::rateus() {
    open(rateUrl, "store.rateUs");
}
void win::moreoyun() {
    open(moreGamesUrl, "store.moreGames");
}
void win::ciks() {
    world().services().application.quit();
}

void win::verilerisil() {
    deleteAllProgress(world().services().prefs());
}

}  // namespace game
