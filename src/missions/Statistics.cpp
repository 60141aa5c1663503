/*
 * Copies saved counters into the panel's labels and experience bar once at start; later changes to
 * the store show only after another LoadState().
 */
#include "missions/Statistics.h"

#include <string>

#include "host/Math.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/Value.h"
#include "host/World.h"
#include "host/ui/Label.h"
#include "host/ui/Slider.h"

namespace game {

namespace {

void setText(host::Label* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

void Statistics::start() {
    LoadState();
}

void Statistics::LoadState() {
    const host::PrefStore& prefs = world().services().prefs();
    setText(TotalPassed, std::to_string(prefs.getInt(host::keys::kTotalPassed)));
    setText(TotalFailed, std::to_string(prefs.getInt(host::keys::kTotalFailed)));
    setText(PassedLevels, std::to_string(prefs.getInt(host::keys::kPassedLevels)));
    setText(TotalCollisions, std::to_string(prefs.getInt(host::keys::kTotalCollisions)));
    setText(TotalScores, std::to_string(prefs.getInt(host::keys::kCoins)) + " $");
    // Without a bar the experience label is left untouched too, because its text is taken from the
    // bar.
    if (!levelXP) return;
    // Experience beyond the bar's end shows a full bar.
    const float xp = static_cast<float>(prefs.getInt(host::keys::kLevelXP));
    levelXP->setValue(host::clamp(xp, 0.0f, levelXP->maxValue));
    // Reading the value back keeps label and bar in step: 1500 saved with a maxValue of 1000 shows
    // the capped figure.
    setText(levelXpTXT, host::floatText(levelXP->value()));
}

}  // namespace game
