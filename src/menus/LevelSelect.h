#pragma once
// The level-selection screen of a map: a lock, a best time and star marks per level, and
// the start of a picked level (after a confirmation) by storing its index and reloading the
// map scene.
#include <string>
#include <vector>

#include "host/Component.h"

namespace host {
class Label;
}

namespace game {

class LevelSelect : public host::Component {
    HOST_COMPONENT(LevelSelect)
public:
    std::vector<host::Object*> Locks;  // lock mark per level
    int temp = 0;                      // number of open levels
    std::vector<host::Object*> star1Level;
    std::vector<host::Object*> star2Level;
    std::vector<host::Object*> star3Level;
    std::vector<host::Label*> bestTime;
    host::Object* selectDialog = nullptr;
    host::Object* loading = nullptr;
    int tempID = 0;  // level picked and waiting for confirmation
    // Prefix of the map's own level keys (host::keys::MapLevelKeys); empty: map 1's keys.
    std::string keyPrefix;

    void awake() override;
    void SelectLevel(int id);
    void SelectLevelNow();

    // "MM:SS" from a stored best time: whole minutes and seconds rounded down, two digits
    // below ten.
    static std::string bestTimeText(float minutes, float seconds);

private:
    void showStars(std::size_t level, int stars);
};

}  // namespace game
