/*
 * Fills the saved store once with the starting levels, colours, vehicles, coins and parts, and can
 * empty it again. A flag in the same store decides whether seeding runs, so wiping the store also
 * makes seeding possible again.
 */
#include "missions/FirstRun.h"

#include "host/PrefKeys.h"
#include "host/PrefStore.h"

namespace game {

namespace {
constexpr int kYes = 3;
constexpr int kSeededVehicles = 10;
}  // namespace

// A second call returns at the flag check, so progress made since the first is not overwritten.
void seedFirstRun(host::PrefStore& prefs) {
    namespace keys = host::keys;
    if (prefs.getInt(keys::kFirstRun) == kYes) return;

    prefs.setInt(keys::kFirstRun, kYes);
    prefs.setInt(keys::kCarLevelNum, 1);
    prefs.setInt(keys::kBusLevelNum, 1);
    prefs.setInt(keys::kTruckLevelNum, 1);
    prefs.setInt(keys::truckColor(0), 0);
    prefs.setInt(keys::truckColor(1), 1);
    prefs.setInt(keys::kAmbientSound, kYes);
    prefs.setInt(keys::kSea, kYes);
    prefs.setInt(keys::kCar0, kYes);
    prefs.setInt(keys::kBus0, kYes);
    prefs.setInt(keys::truck(0), kYes);
    prefs.setInt(keys::kCoins, 1000);
    prefs.setInt(keys::kLevelXP, 1);

    // Every vehicle starts with the first ring, exhaust, guard, horn and roof; wheel rims and
    // stickers are bought.
    for (int vehicle = 0; vehicle < kSeededVehicles; ++vehicle) {
        // Part index 0 of five kinds for vehicles 0 to 9 makes 50 keys.
        for (keys::PartKind kind : {keys::PartKind::Ring, keys::PartKind::Exhaust, keys::PartKind::Guard,
                                    keys::PartKind::Horn, keys::PartKind::Roof})
            prefs.setInt(keys::partOwned(vehicle, kind, 0), kYes);
    }
}

void deleteAllProgress(host::PrefStore& prefs) {
    prefs.deleteAll();
}

}  // namespace game
