#include "decor/city/Ground.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "decor/city/CityPieces.h"
#include "host/Object.h"
#include "host/render/Material.h"

namespace game {

namespace {

// One face the size of a map leaves some GPUs (the browser's software one among them) too
// little depth precision across it to keep the road, two centimetres above, in front of it:
// the grass is laid in tiles of about this many metres.
constexpr float kTile = 50;

// A tile's length along one axis: whole repeats of the texture, so that it runs on across
// the joins.
float tileLength(const host::Material* material, const char* repeatProperty) {
    const float repeat = material ? material->getFloat(repeatProperty) : 0;
    if (!(repeat > 0) || repeat >= kTile) return kTile;
    return repeat * std::floor(kTile / repeat);
}

}  // namespace

void Ground::awake() {
    host::Object* shape = newCityShape(object());
    if (!shape) return;
    const float s = std::max(size, 1.0f);
    // The texture's u runs along z and its v along x on a top face.
    const float stepX = tileLength(material, "_TileV"), stepZ = tileLength(material, "_TileU");
    const float edge = -s * 0.5f;
    for (float x0 = 0; x0 < s; x0 += stepX) {
        const float w = std::min(stepX, s - x0);
        for (float z0 = 0; z0 < s; z0 += stepZ) {
            const float d = std::min(stepZ, s - z0);
            addCityPiece(*shape, "Grass", mesh, material,
                         {edge + x0 + w * 0.5f, -0.05f, edge + z0 + d * 0.5f}, {w, 0.1f, d}, false);
        }
    }
}

}  // namespace game
