/*
 * Rings the origin with box-shaped blocks whose place, size and height come from cityHash, using a
 * separate stream for each property so that they vary independently.
 */
#include "decor/city/Skyline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "decor/city/CityPieces.h"
#include "host/Object.h"

namespace game {

void Skyline::awake() {
    host::Object* shape = newCityShape(object());
    if (!shape) return;
    const int n = std::clamp(count, 0, 400);
    const float r = std::max(radius, 1.0f);
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<unsigned>(i);
        // The shift is under 0.6 of a slot, so blocks keep their order round the ring.
        const float angle =
            (static_cast<float>(i) + cityHash(u, 1) * 0.6f) / static_cast<float>(n) * 2 * host::kPi;
        const float dist = r * (0.95f + 0.1f * cityHash(u, 2));
        // Multiplying two hashes favours low blocks: two middling 0.5 values give just 0.25 of the
        // height range.
        const float h = minHeight + (maxHeight - minHeight) * cityHash(u, 3) * cityHash(u, 4);
        // As wide as the gap to the next block, a little more or less.
        const float w =
            2 * host::kPi * dist / static_cast<float>(std::max(n, 1)) * (0.6f + 0.5f * cityHash(u, 5));
        host::Material* m = materials.empty() ? nullptr : materials[u % materials.size()];
        host::Object* block = addCityPiece(*shape, "Block" + std::to_string(i), mesh, m,
                                           {std::sin(angle) * dist, h * 0.5f, std::cos(angle) * dist},
                                           {w, h, 14 + 10 * cityHash(u, 6)}, false);
        // Turning the block by its own bearing lays its width along the ring.
        block->setLocalEulerAngles({0, angle * 180 / host::kPi, 0});
    }
}

}  // namespace game
