// The level-selection grid: a map's level count decides which buttons show, and the rows of
// buttons stay centred and apart for any count a map may have.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/GameSetup.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/World.h"
#include "host/ui/RectTransform.h"
#include "menus/LevelGrid.h"

namespace {

TEST(LevelGridTest, ShowsTheMapsLevelsInCentredRows) {
    host::Log::instance().setEcho(false);
    auto engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
    host::Object* panel = engine->world.createObject("LevelSelect");
    std::vector<host::RectTransform*> rects;
    game::LevelGrid* grid = panel->add<game::LevelGrid>();
    for (int i = 0; i < 12; ++i) {
        host::Object* b = engine->world.createObject("Level" + std::to_string(i), panel);
        rects.push_back(b->add<host::RectTransform>());
        grid->buttons.push_back(b);
    }
    struct Case {
        int levels;
        std::vector<float> firstRowX;  // centres of the first row, from the left
        int rows;
    };
    const Case cases[] = {
        {3, {-270, 0, 270}, 1},
        {5, {-540, -270, 0, 270, 540}, 1},
        {8, {-675, -405, -135, 135, 405, 675}, 2},
        {12, {-675, -405, -135, 135, 405, 675}, 2},
    };
    for (const Case& c : cases) {
        grid->levels = c.levels;
        grid->Layout();
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(grid->buttons[static_cast<std::size_t>(i)]->activeSelf(), i < c.levels)
                << c.levels << " levels, button " << i;
        for (std::size_t k = 0; k < c.firstRowX.size(); ++k)
            EXPECT_NEAR(rects[k]->position.x, c.firstRowX[k], 0.01f) << c.levels << " levels";
        // Rows sit symmetrically about the grid's centre; a short last row is centred too.
        const float top = rects[0]->position.y, bottom = rects[static_cast<std::size_t>(c.levels - 1)]->position.y;
        EXPECT_NEAR((top + bottom) * 0.5f, grid->centre.y, 0.01f) << c.levels << " levels";
        EXPECT_NEAR(top - bottom, (c.rows - 1) * grid->spacing.y, 0.01f) << c.levels << " levels";
        if (c.levels == 8) {
            EXPECT_NEAR(rects[6]->position.x, -135, 0.01f);
            EXPECT_NEAR(rects[7]->position.x, 135, 0.01f);
        }
    }
}

}  // namespace
