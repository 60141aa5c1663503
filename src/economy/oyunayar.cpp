/*
 * Draws the stored balance once at start, then compares its copy with the store in each
 * lateUpdate, so that changes made during update show in the same frame.
 */
#include "economy/oyunayar.h"

#include "economy/StoredMoney.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/ui/Label.h"

namespace game {

void oyunayar::start() {
    UpdateDisplay();
}

void oyunayar::lateUpdate() {
    followStoredMoney(world().services().prefs(), totalMoneyKey, totalMoney, totalMoneyText);
}

void oyunayar::UpdateDisplay() {
    totalMoney = storedMoney(world().services().prefs(), totalMoneyKey);
    showMoney(totalMoneyText, totalMoney);
}

}  // namespace game
