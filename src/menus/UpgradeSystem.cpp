/*
 * Sells engine, speed and brake upgrades for the selected vehicle and shows their levels and
 * prices. The three tracks share one code path: a Track bundles a level, its labels, its price
 * list and the function that builds its preference key. LoadUpgrade reads the levels of the saved
 * vehicle, and upgrade writes a raised level back under the same key.
 */
#include "menus/UpgradeSystem.h"

#include <cstddef>
#include <string>

#include "economy/T_Money.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"
#include "host/ui/Label.h"
#include "menus/VehicleSelect.h"

namespace game {

namespace {
constexpr int kOwned = 3;
constexpr const char* kCompleted = "Completed";

// Local to this file. Including menus/SceneSwitch.h here would make calls to toggle ambiguous,
// because that header declares a function with the same name and parameter.
void toggle(host::Object* o) {
    if (o) o->setActive(!o->activeSelf());
}
}  // namespace

void UpgradeSystem::awake() {
    tMoney = world().findFirst<T_Money>();
    LoadUpgrade();
}

bool UpgradeSystem::selectedOwned() const {
    host::PrefStore& prefs = world().services().prefs();
    return prefs.getInt(host::keys::truck(prefs.getInt(host::keys::kTruckID))) == kOwned;
}

// With a maximum of 3 and prices 100, 200, 300, level 1 shows "1 /3" and "200 $", and level 3
// shows "Completed".
void UpgradeSystem::showTrack(const Track& t) const {
    if (t.levelText) t.levelText->text = std::to_string(t.level) + " /" + std::to_string(maxUpgradeLevel);
    if (!t.priceText) return;
    // A level past the price table has nothing left to buy, like the last level.
    const bool more =
        t.level < maxUpgradeLevel && t.level >= 0 && static_cast<std::size_t>(t.level) < t.price.size();
    t.priceText->text = more ? std::to_string(t.price[static_cast<std::size_t>(t.level)]) + " $" : kCompleted;
}

// Has to run again whenever the selected vehicle changes, as the levels are kept per vehicle.
void UpgradeSystem::LoadUpgrade() {
    host::PrefStore& prefs = world().services().prefs();
    const int vehicle = prefs.getInt(host::keys::kTruckID);
    tEngine = prefs.getInt(host::keys::engine(vehicle));
    tSpeed = prefs.getInt(host::keys::speed(vehicle));
    tBrake = prefs.getInt(host::keys::brake(vehicle));
    if (tMoney) tMoney->UpdateDisplay();
    showTrack({tEngine, EngineTXT, enginePrice, enginePriceText, host::keys::engine});
    showTrack({tSpeed, SpeedTXT, speedPrice, speedPriceText, host::keys::speed});
    showTrack({tBrake, BrakeTXT, brakePrice, brakePriceText, host::keys::brake});
}

void UpgradeSystem::upgrade(const Track& t) {
    if (t.level >= maxUpgradeLevel) return;
    // Guards the price lookup: a saved level that is negative or beyond the list buys nothing.
    if (t.level < 0 || static_cast<std::size_t>(t.level) >= t.price.size()) return;
    host::PrefStore& prefs = world().services().prefs();
    const int price = t.price[static_cast<std::size_t>(t.level)];
    // Affordability is judged on the mission reward total; the wallet pays.
    if (prefs.getInt(host::keys::kCoins) <= price) {
        if (Shop) Shop->setActive(true);
        return;
    }
    if (tMoney) tMoney->SetMoney(-price);
    ++t.level;
    prefs.setInt(t.key(prefs.getInt(host::keys::kTruckID)), t.level);
    if (tMoney) tMoney->UpdateDisplay();
    showTrack(t);
    if (boxSound) boxSound->Play();
}

void UpgradeSystem::EngineUpgrade() {
    upgrade({tEngine, EngineTXT, enginePrice, enginePriceText, host::keys::engine});
}

void UpgradeSystem::SpeedUpgrade() {
    upgrade({tSpeed, SpeedTXT, speedPrice, speedPriceText, host::keys::speed});
}

void UpgradeSystem::BrakeUpgrade() {
    upgrade({tBrake, BrakeTXT, brakePrice, brakePriceText, host::keys::brake});
}

void UpgradeSystem::ToggleUpgradeMenu(host::Object* target) {
    if (selectedOwned()) toggle(target);
}

void UpgradeSystem::OpenUpgrade() {
    auto* select = world().findFirst<VehicleSelect>();
    // Asks about the vehicle in VehicleSelect's ID, whereas ToggleUpgradeMenu goes by the saved
    // kTruckID.
    if (!select || !select->owned(select->ID)) return;
    toggle(upgradeMenu);
    toggle(controlls);
    LoadUpgrade();
}

}  // namespace game
