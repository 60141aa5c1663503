/*
 * Fills the level screen from stored preferences and starts a chosen level. awake() reads the
 * open-level count into temp, which later decides what SelectLevel() accepts. SelectLevel() only
 * remembers the choice in tempID and opens the dialog; SelectLevelNow() stores it and reloads the
 * scene.
 */
#include "menus/LevelSelect.h"

#include <cmath>

#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/Value.h"
#include "host/World.h"
#include "host/ui/Label.h"
#include "menus/PauseMen.h"
#include "menus/SceneSwitch.h"

namespace game {

// For example, 3 minutes and 7.8 seconds give "03:07".
std::string LevelSelect::bestTimeText(float minutes, float seconds) {
    const std::string m = host::floatText(minutes);
    const std::string s = host::floatText(std::floor(seconds));
    return (minutes < 10 ? "0" : "") + m + ":" + (seconds < 10 ? "0" : "") + s;
}

void LevelSelect::showStars(std::size_t level, int stars) {
    // 4 and 5 (the better finishes) keep the marks as the scene set them.
    if (stars < 0 || stars > 3) return;
    auto mark = [&](const std::vector<host::Object*>& marks, bool shown) {
        if (level < marks.size()) show(marks[level], shown);
    };
    // Marks add up: 2 stars show the first two and hide the third. Lists shorter than the level
    // number are skipped.
    mark(star1Level, stars >= 1);
    mark(star2Level, stars >= 2);
    mark(star3Level, stars >= 3);
}

void LevelSelect::awake() {
    host::PrefStore& prefs = world().services().prefs();
    const host::keys::MapLevelKeys keys{keyPrefix};
    temp = keys.openCount(prefs.getInt(keys.openLevels()));
    for (std::size_t i = 0; i < Locks.size() && static_cast<int>(i) < temp; ++i) show(Locks[i], false);
    for (std::size_t i = 0; i < bestTime.size(); ++i) {
        const int level = static_cast<int>(i);
        if (bestTime[i])
            bestTime[i]->setText(bestTimeText(prefs.getFloat(keys.truckMinutes(level)),
                                              prefs.getFloat(keys.truckSeconds(level))));
        showStars(i, prefs.getInt(keys.star(level)));
    }
}

void LevelSelect::SelectLevel(int id) {
    // Level ids count from 0, so with temp at 3 the ids 0 to 2 can be picked.
    if (id >= temp) return;
    tempID = id;
    show(selectDialog, true);
}

void LevelSelect::SelectLevelNow() {
    show(loading, true);
    if (auto* pause = object().getInParent<PauseMen>()) pause->Resume();
    // The index has to be stored before the reload, because the level is chosen from preferences
    // as the scene starts.
    world().services().prefs().setInt(host::keys::MapLevelKeys{keyPrefix}.index(), tempID);
    reloadScene(world());
}

}  // namespace game
