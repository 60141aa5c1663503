/*
 * Builds the road from flat boxes in awake, carriageway first and then the enabled sides, mirrored
 * by a sign of -1 or 1.
 */
#include "decor/city/Road.h"

#include <algorithm>

#include "decor/city/CityPieces.h"
#include "host/Object.h"

namespace game {

void Road::awake() {
    host::Object* shape = newCityShape(object());
    if (!shape) return;
    const float len = std::max(length, 0.1f), w = std::max(width, 0.1f), side = std::max(pavement, 0.0f);
    // The carriageway's top sits just above the ground so the two never fight for a pixel.
    addCityPiece(*shape, "Carriageway", mesh, asphalt, {0, 0, 0}, {w, 0.04f, len}, false);
    constexpr float kKerb = 0.2f;
    for (float s : {-1.0f, 1.0f}) {
        if (!(s < 0 ? leftSide : rightSide)) continue;
        const char* kerbName = s < 0 ? "KerbL" : "KerbR";
        const char* sideName = s < 0 ? "PavementL" : "PavementR";
        addCityPiece(*shape, kerbName, mesh, kerb, {s * (w + kKerb) * 0.5f, kerbHeight * 0.5f, 0},
                     {kKerb, kerbHeight, len}, false);
        // The pavement width includes the kerb. With width 8 and pavement 3, the kerb spans 4 to
        // 4.2 and the slab is 2.8 wide, centred at 5.6 and ending at 7. At 0.2 or less there is
        // just the kerb.
        if (side > kKerb)
            addCityPiece(*shape, sideName, mesh, paving,
                         {s * (w * 0.5f + kKerb + (side - kKerb) * 0.5f), (kerbHeight - 0.01f) * 0.5f, 0},
                         {side - kKerb, kerbHeight - 0.01f, len}, false);
    }
}

}  // namespace game
