/*
 * Lays one slab 0.1 m thick, centred at y = -0.05 to bring its top to 0.
 */
#include "decor/city/Ground.h"

#include <algorithm>

#include "decor/city/CityPieces.h"
#include "host/Object.h"

namespace game {

void Ground::awake() {
    host::Object* shape = newCityShape(object());
    if (!shape) return;
    const float s = std::max(size, 1.0f);
    addCityPiece(*shape, "Grass", mesh, material, {0, -0.05f, 0}, {s, 0.1f, s}, false);
}

}  // namespace game
