/*
 * Switches level buttons on or off by count, then places those still active in rows around centre,
 * each row centred on its own.
 */
#include "menus/LevelGrid.h"

#include <algorithm>

#include "host/Object.h"
#include "host/ui/RectTransform.h"

namespace game {

void LevelGrid::awake() {
    Layout();
}

void LevelGrid::Layout() {
    std::vector<host::RectTransform*> shown;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        host::Object* b = buttons[i];
        if (!b) continue;
        // Must come before the activeSelf() test, which then sees the new state.
        if (levels > 0) b->setActive(static_cast<int>(i) < levels);
        if (!b->activeSelf()) continue;
        if (auto* rect = b->get<host::RectTransform>()) shown.push_back(rect);
    }
    if (shown.empty()) return;
    const int perRow = std::max(1, columns);
    const int count = static_cast<int>(shown.size());
    const int rows = (count + perRow - 1) / perRow;
    for (int k = 0; k < count; ++k) {
        const int row = k / perRow, column = k % perRow;
        const int inRow = std::min(perRow, count - row * perRow);
        host::RectTransform* rect = shown[static_cast<std::size_t>(k)];
        rect->setAnchor(host::AnchorPreset::Center);
        // With 8 buttons and 6 columns there are 2 rows. The last holds 2, so by default they sit
        // at x -135 and 135, y -135.
        rect->position = {centre.x + (static_cast<float>(column) - (inRow - 1) * 0.5f) * spacing.x,
                          centre.y + ((rows - 1) * 0.5f - static_cast<float>(row)) * spacing.y, 0};
    }
}

}  // namespace game
