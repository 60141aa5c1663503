#pragma once
// Level activation in a map scene: of the map's level objects only the one whose index is
// stored for the map is shown (map 1 "TruckLevelID", map 2 "TruckLevelIDmap2", a map with its
// own level keys the prefixed index, "harita3TruckLevelID").
#include <string>
#include <vector>

#include "host/Component.h"

namespace game {

class LevelLoader : public host::Component {
    HOST_COMPONENT(LevelLoader)
public:
    std::vector<host::Object*> Levels;  // one object per level, in level-index order
    // Prefix of the map's own level keys (maps 3 to 5, host::keys::MapLevelKeys); empty: the
    // loader's shared index key.
    std::string keyPrefix;

    void awake() override;
    // The level shown for a stored index: the index itself, or the nearest end of the list
    // for an index outside it (after continuing past the last level).
    static int shownLevel(int index, int count);

protected:
    virtual const char* indexKey() const;
};

class Levelloaderiki : public LevelLoader {
    HOST_COMPONENT(Levelloaderiki)
protected:
    const char* indexKey() const override;
};

}  // namespace game
