/*
 * Reads, changes and shows the balance kept in the preference store; every change goes through the
 * saturating addMoney, and callers keep only a copy for display.
 */
#include "economy/StoredMoney.h"

#include "economy/MoneyText.h"
#include "host/PrefStore.h"
#include "host/ui/Label.h"

namespace game {

int storedMoney(const host::PrefStore& prefs, const std::string& key) {
    return prefs.getInt(key);
}

int changeStoredMoney(host::PrefStore& prefs, const std::string& key, int change) {
    const int balance = addMoney(prefs.getInt(key), change);
    prefs.setInt(key, balance);
    return balance;
}

int takeFine(host::PrefStore& prefs, const std::string& key, int amount) {
    if (storedMoney(prefs, key) < 1) return 0;
    // The fine is not cut to the balance: 20 stored and a fine of 50 leave -30 and return 50.
    changeStoredMoney(prefs, key, -amount);
    return amount;
}

void showMoney(host::Label* label, int money) {
    if (label) label->text = moneyText(money);
}

void followStoredMoney(const host::PrefStore& prefs, const std::string& key, int& held, host::Label* label) {
    const int stored = prefs.getInt(key);
    if (stored == held) return;
    held = stored;
    showMoney(label, held);
}

}  // namespace game
