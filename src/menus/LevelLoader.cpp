/*
 * Hides the whole level list, then activates the one object picked by the stored index. Subclasses
 * change only the key, through indexKey(), and a keyPrefix that has its own keys takes precedence
 * over it.
 */
#include "menus/LevelLoader.h"

#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"

namespace game {

int LevelLoader::shownLevel(int index, int count) {
    if (count <= 0) return -1;
    if (index < 0) return 0;
    return index >= count ? count - 1 : index;
}

const char* LevelLoader::indexKey() const {
    return host::keys::kTruckLevelID;
}

const char* Levelloaderiki::indexKey() const {
    return host::keys::kTruckLevelIDmap2;
}

void LevelLoader::awake() {
    for (host::Object* level : Levels)
        if (level) level->setActive(false);
    const host::keys::MapLevelKeys keys{keyPrefix};
    const int index = world().services().prefs().getInt(keys.own() ? keys.index() : indexKey());
    const int count = static_cast<int>(Levels.size());
    // With 10 levels a stored 10 shows level 9 and a stored -1 shows level 0. The stored value
    // itself is not corrected, and an empty list gives -1.
    const int shown = shownLevel(index, count);
    if (shown < 0) return;
    if (shown != index)
        host::log("level " + std::to_string(index) + " is not one of the " + std::to_string(count) +
                  " levels of this map: showing level " + std::to_string(shown));
    if (host::Object* level = Levels[static_cast<std::size_t>(shown)]) level->setActive(true);
}

}  // namespace game
