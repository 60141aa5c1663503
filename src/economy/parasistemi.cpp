/*
 * Loads a count at start, adds to it in memory and writes the sum back; the label is rewritten
 * every frame from the counter playerScore points to, which may be another instance.
 */
#include "economy/parasistemi.h"

#include <string>

#include "economy/MoneyText.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/ui/Label.h"

namespace game {

void parasistemi::start() {
    para = world().services().prefs().getInt(host::keys::kPlayerScore);
}

void parasistemi::update() {
    if (scoreText && playerScore) scoreText->text = std::to_string(playerScore->para);
}

void parasistemi::UpdateScore(int amount) {
    // The sum starts from the copy in memory, not from the store, so start must have loaded it
    // first.
    para = addMoney(para, amount);
    host::PrefStore& prefs = world().services().prefs();
    prefs.setInt(host::keys::kPlayerScore, para);
    prefs.flush();
}

}  // namespace game
