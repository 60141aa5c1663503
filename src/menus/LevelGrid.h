#pragma once
// Lays the level buttons of a level-selection panel out in centred rows: a map shows as many
// buttons as it has levels and the rows stay centred whatever their number.
#include <vector>

#include "host/Component.h"
#include "host/Math.h"

namespace game {

class LevelGrid : public host::Component {
    HOST_COMPONENT(LevelGrid)
public:
    std::vector<host::Object*> buttons;  // in level order
    int levels = 0;                      // buttons shown; 0 keeps the ones the scene shows
    int columns = 6;
    host::Vec3 spacing{270, 310, 0};  // from one button's centre to the next
    host::Vec3 centre{0, 20, 0};      // the middle of the grid, from the panel's centre

    void awake() override;
    void Layout();
};

}  // namespace game
