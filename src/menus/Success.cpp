/*
 * Handles button presses on the end-of-level panels, mostly by changing scene. Progress travels
 * between scenes through the preference store: a handler raises a level index or opens a map
 * there, and the next scene reads it. The level's manager is looked up once by a sequence started
 * on awake, and only the helper toggle uses it.
 */
#include "menus/Success.h"

#include "host/Math.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/ui/Label.h"
#include "menus/SceneSwitch.h"
#include "menus/StoreLinks.h"
#include "missions/ParkingManager.h"

namespace game {

namespace {
constexpr const char* kManagerTag = "Manager";
constexpr const char* kGarage = "Garage";
}  // namespace

void Success::awake() {
    startSequence(findManager(), "findManager");
}

host::Sequence Success::findManager() {
    // Waiting for the end of the frame lets the scene's other objects finish waking before the
    // search; until then `manager` keeps the value it had.
    co_await host::wait::endOfFrame();
    if (host::Object* o = world().findWithTag(kManagerTag)) manager = o->get<ParkingManager>();
}

void Success::loadingText() {
    if (LoadingTXT) LoadingTXT->setText("Loading...");
}

void Success::next(const std::string& key) {
    loadingText();
    host::PrefStore& prefs = world().services().prefs();
    // No check against the number of levels: the map's level activation shows its last level
    // for an index past the end. The highest index there can be stays where it is.
    prefs.setInt(key, host::addSaturated(prefs.getInt(key), 1));
    // The raised index is stored before the reload, so the reopened scene starts on the next
    // level: a stored 4 has become 5.
    reloadScene(world());
}

void Success::Continue() {
    next(host::keys::MapLevelKeys{keyPrefix}.index());
}
void Success::Continuemap2() {
    next(host::keys::kTruckLevelIDmap2);
}

void Success::Continueson() {
    loadingText();
    switchScene(world(), kGarage);
    // Finishing map 1 opens map 2.
    host::PrefStore& prefs = world().services().prefs();
    // Finishing map 1 again writes the same 1, so repeats change nothing.
    prefs.setInt(host::keys::sehir(2), 1);
    prefs.flush();
}

void Success::Retry() {
    loadingText();
    reloadScene(world());
}

void Success::Exit() {
    loadingText();
    // Follows the scene's own `garageName`, unlike the handlers that use the fixed "Garage".
    switchScene(world(), garageName);
}

void Success::anamenu() {
    switchScene(world(), kGarage);
}
void Success::oyungir() {
    switchScene(world(), kGarage);
}
void Success::drift() {
    switchScene(world(), "drift");
}

void Success::ActiveHelper() {
    // A press before the manager is found does nothing.
    if (manager) toggle(manager->Helper);
}

void Success::kalitele() {
    world().services().graphics.setQualityLevel(0);
}

void Success::oyver() {
    openStoreLink(world(), rateUrl.empty() ? kRateUsKey : rateUrl);
}
void Success::more() {
    openStoreLink(world(), moreUrl.empty() ? kMoreGamesKey : moreUrl);
}

}  // namespace game
