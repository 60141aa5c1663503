#include "menus/VehicleSelect.h"

#include <cstddef>

#include "economy/T_Money.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/physics/Rigidbody.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Label.h"
#include "host/vehicle/VehicleController.h"
#include "missions/FirstRun.h"

namespace game {

namespace {
// Marks a vehicle as owned, and also marks the first-run grant as done. Another stored value reads
// as locked, so changing this number would lock vehicles in existing saves.
constexpr int kOwned = 3;
constexpr const char* kPlayerTag = "Player";
}  // namespace

bool VehicleSelect::owned(int vehicle) const {
    return world().services().prefs().getInt(host::keys::truck(vehicle)) == kOwned;
}

void VehicleSelect::awake() {
    tMoney = world().findFirst<T_Money>();
    host::PrefStore& prefs = world().services().prefs();
    // The garage can open on a store that was never seeded (the delete-data actions open it
    // straight away, a build may start here): it starts the same fresh game as the entry menu,
    // since marking the first run done without the seeding would leave the levels, the reward
    // total and every vehicle's first parts absent for good.
    seedFirstRun(prefs);
    ID = prefs.getInt(host::keys::kTruckID);
    // A stored number past the stand's vehicles (a store from a build with more of them)
    // shows the nearest one instead of nothing.
    const int last = static_cast<int>(vehicles.size()) - 1;
    if (ID > last) ID = last;
    if (ID < 0) ID = 0;
    createVehicle(ID);
    if (tMoney) tMoney->UpdateDisplay();
    refreshLockAndPrice();
}

// Builds the copy without removing an earlier one; showVehicle does that first. A bad number, an
// empty slot or a failed clone leaves nothing new on the stand.
void VehicleSelect::createVehicle(int n) {
    if (n < 0 || static_cast<std::size_t>(n) >= vehicles.size() || !vehicles[static_cast<std::size_t>(n)])
        return;
    std::string error;
    std::unique_ptr<host::Object> copy =
        world().cloneDetached(*vehicles[static_cast<std::size_t>(n)], &error);
    if (!copy) {
        host::log(describe() + ": vehicle " + std::to_string(n) + ": " + error);
        return;
    }
    // On the stand the vehicle is on show, not driven: the arrow keys browse the garage
    // and must not roll it off.
    if (auto* controller = copy->get<host::VehicleController>()) {
        controller->playerControl = false;
        controller->engineRunning = false;
    }
    // A kinematic body is not moved by gravity or forces, so the copy keeps the pose given below.
    if (auto* body = copy->get<host::Rigidbody>()) body->setKinematic(true);
    if (point) {
        copy->setPosition(point->position());
        copy->setRotation(point->rotation());
    }
    world().attach(std::move(copy));
}

void VehicleSelect::showVehicle(int n) {
    // The old copy is found by tag, so the templates need the Player tag to be replaced when
    // browsing.
    if (host::Object* shown = world().findWithTag(kPlayerTag)) {
        // Hidden at once so the part rows' lookups in this frame find the new vehicle only.
        shown->setActive(false);
        world().destroy(shown);
    }
    createVehicle(n);
    refreshLockAndPrice();
}

void VehicleSelect::refreshLockAndPrice() {
    const bool isOwned = owned(ID);
    if (Lock) Lock->setActive(!isOwned);
    if (Buy) Buy->setActive(!isOwned);
    // A vehicle without an entry in Values leaves the previous price text standing.
    if (vehiclePriceText && ID >= 0 && static_cast<std::size_t>(ID) < Values.size())
        vehiclePriceText->text = std::to_string(Values[static_cast<std::size_t>(ID)]) + " $";
}

void VehicleSelect::NextCar() {
    // At the last vehicle ID stays put and the same vehicle is built again. The cast to int gives
    // -1 for an empty list where unsigned arithmetic would wrap to a huge number.
    if (ID < static_cast<int>(vehicles.size()) - 1) ++ID;
    world().services().prefs().setInt(host::keys::kTruckID, ID);
    showVehicle(ID);
}

void VehicleSelect::PrevCar() {
    if (ID > 0) --ID;
    world().services().prefs().setInt(host::keys::kTruckID, ID);
    showVehicle(ID);
}

void VehicleSelect::SelectCar() {
    if (owned(ID)) world().services().prefs().setInt(host::keys::kTruckID, ID);
}

// A null scene stores the choice and shows the overlay but starts no load.
void VehicleSelect::selectForMap(const char* scene) {
    if (!owned(ID)) return;
    world().services().prefs().setInt(host::keys::kTruckID, ID);
    if (Loading) Loading->setActive(true);
    if (scene) loadInBackground(scene);
}

void VehicleSelect::SelectCarmap2() {
    selectForMap(nullptr);
}
void VehicleSelect::SelectCarmap3() {
    selectForMap("harita3");
}
void VehicleSelect::SelectCarmap4() {
    selectForMap("harita4");
}
void VehicleSelect::SelectCarmap5() {
    selectForMap("harita5");
}

void VehicleSelect::loadInBackground(const std::string& scene) {
    if (auto* scenes = world().system<host::SceneManager>()) scenes->loadSceneAsync(scene);
}

void VehicleSelect::BuyCar() {
    if (ID < 0 || static_cast<std::size_t>(ID) >= Values.size() || !tMoney) return;
    const int price = Values[static_cast<std::size_t>(ID)];
    // A balance equal to the price is enough: 500 buys a vehicle at 500, while 499 opens the shop
    // panel and changes nothing else.
    if (price > tMoney->GetMoney()) {
        if (Shop) Shop->setActive(true);
        return;
    }
    world().services().prefs().setInt(host::keys::truck(ID), kOwned);
    tMoney->SetMoney(-price);
    if (Lock) Lock->setActive(false);
    if (Buy) Buy->setActive(false);
    tMoney->UpdateDisplay();
}

void VehicleSelect::buyFromShop() {
    if (Loading) Loading->setActive(true);
    loadInBackground("Shop");
}

void VehicleSelect::OpenCustomizeMenu() {
    if (!owned(ID)) return;
    if (mainMenu) mainMenu->setActive(false);
    if (customizeMenu) customizeMenu->setActive(true);
    if (selectButtons) selectButtons->setActive(false);
}

void VehicleSelect::GoToCustomize(host::Object* target) {
    if (owned(ID) && target) target->setActive(false);
}

void VehicleSelect::SelectCarShow(host::Object* target) {
    if (!owned(ID)) return;
    world().services().prefs().setInt(host::keys::kTruckID, ID);
    if (target) target->setActive(true);
}

void VehicleSelect::SelectCarHide(host::Object* target) {
    if (!owned(ID)) return;
    world().services().prefs().setInt(host::keys::kTruckID, ID);
    if (target) target->setActive(false);
}

}  // namespace game
