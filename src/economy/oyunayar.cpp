#include "economy/oyunayar.h"

#include "economy/MoneyText.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/ui/Label.h"

namespace game {

void oyunayar::start() {
    totalMoney = world().services().prefs().getInt(totalMoneyKey);
    UpdateDisplay();
}

void oyunayar::UpdateDisplay() {
    if (totalMoneyText) totalMoneyText->text = moneyText(totalMoney);
}

}  // namespace game
