#include "missions/Statistics.h"

#include <string>

#include "host/Math.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/Value.h"
#include "host/World.h"
#include "host/ui/Label.h"
#include "host/ui/Slider.h"
#include "missions/AccidentRules.h"
#include "missions/ParkingManager.h"

namespace game {

namespace {

void setText(host::Label* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

void Statistics::start() {
    LoadState();
}

void Statistics::lateUpdate() {
    // A level finished since the scene started counts by the time the panel is opened; after
    // the frame's updates, so a panel opened by any of them shows fresh counts when drawn.
    const bool shown = inView();
    if (shown && !inView_) LoadState();
    inView_ = shown;
}

bool Statistics::inView() const {
    for (const host::Label* label :
         {TotalPassed, TotalFailed, PassedLevels, TotalCollisions, TotalScores, levelXpTXT})
        if (label) return label->object().activeInHierarchy();
    return levelXP && levelXP->object().activeInHierarchy();
}

void Statistics::LoadState() {
    const host::PrefStore& prefs = world().services().prefs();
    setText(TotalPassed, std::to_string(prefs.getInt(host::keys::kTotalPassed)));
    setText(TotalFailed, std::to_string(prefs.getInt(host::keys::kTotalFailed)));
    // The open levels of the map being played, as its level selection counts them.
    const ParkingManager* level = levelManager(world());
    const host::keys::MapLevelKeys keys{level ? level->keyPrefix : std::string()};
    setText(PassedLevels, std::to_string(keys.openCount(prefs.getInt(keys.openLevels()))));
    setText(TotalCollisions, std::to_string(prefs.getInt(host::keys::kTotalCollisions)));
    setText(TotalScores, std::to_string(prefs.getInt(host::keys::kCoins)) + " $");
    if (!levelXP) return;
    // Experience beyond the bar's end shows a full bar.
    const float xp = static_cast<float>(prefs.getInt(host::keys::kLevelXP));
    levelXP->setValue(host::clamp(xp, 0.0f, levelXP->maxValue));
    setText(levelXpTXT, host::floatText(levelXP->value()));
}

}  // namespace game
