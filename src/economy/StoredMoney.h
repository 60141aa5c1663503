#pragma once
// The player's one balance under the money key, as every money holder of a scene reads and
// changes it: each change starts from what is stored now, so what the other holders have paid
// or spent since the scene started counts, and no copy taken at the start writes over it.
#include <string>

namespace host {
class Label;
class PrefStore;
}  // namespace host

namespace game {

// The balance stored under `key` (0 when absent).
int storedMoney(const host::PrefStore& prefs, const std::string& key);

// Adds `change` to the stored balance (read, add, write) and returns the new balance.
int changeStoredMoney(host::PrefStore& prefs, const std::string& key, int change);

// A fine of `amount` off the stored balance, taken only from a balance of 1 or more (so it never
// drives an empty wallet further down); returns what was taken, `amount` or 0.
int takeFine(host::PrefStore& prefs, const std::string& key, int amount);

// Shows `money` on `label` in the money text, if there is a label.
void showMoney(host::Label* label, int money);

// Brings a holder's copy and its label to the stored balance when that has moved since the
// holder last looked. The store is read from memory, so this is cheap enough for every frame;
// the label is only rewritten when the balance moved.
void followStoredMoney(const host::PrefStore& prefs, const std::string& key, int& held, host::Label* label);

}  // namespace game
