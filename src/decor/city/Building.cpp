/*
 * Builds a whole building from scaled unit boxes when the component awakes. Sizes are clamped to
 * at least 1 first, then the collider is settled, then the visible pieces are stacked upwards from
 * y = 0 under one holder object.
 */
#include "decor/city/Building.h"

#include <algorithm>

#include "decor/city/CityPieces.h"
#include "host/Object.h"
#include "host/physics/Collider.h"

namespace game {

float Building::height() const {
    return static_cast<float>(std::max(floors, 1)) * std::max(floorHeight, 1.0f);
}

void Building::awake() {
    const float w = std::max(width, 1.0f), d = std::max(depth, 1.0f), h = height();
    auto* collider = object().get<host::Collider>();
    // A collider already on the object is kept as it is, even if its size differs from the
    // footprint.
    if (!collider) {
        collider = object().add<host::Collider>();
        collider->shape = host::Collider::Shape::Box;
        collider->size = {w, h, d};
        collider->center = {0, h * 0.5f, 0};
    }
    host::Object* shape = newCityShape(object());
    if (!shape) return;
    host::Material* facade = nullptr;
    if (!facades.empty()) {
        const int n = static_cast<int>(facades.size());
        // The double modulo keeps negative styles in range: with 4 facades, style -1 gives (-1 +
        // 4) % 4 = 3.
        facade = facades[static_cast<std::size_t>(((style % n) + n) % n)];
    }
    addCityPiece(*shape, "Walls", mesh, facade, {0, h * 0.5f, 0}, {w, h, d});
    addCityPiece(*shape, "Plinth", mesh, trim, {0, 0.25f, 0}, {w + 0.12f, 0.5f, d + 0.12f});
    addCityPiece(*shape, "Door", mesh, door, {0, 1.25f, -d * 0.5f - 0.04f},
                 {std::min(1.8f, w * 0.4f), 2.4f, 0.1f});
    addCityPiece(*shape, "Parapet", mesh, trim, {0, h + 0.3f, 0}, {w + 0.3f, 0.6f, d + 0.3f});
    // The parapet is a solid box reaching h + 0.6, so the roof sheet has to lie on top of it.
    addCityPiece(*shape, "Roof", mesh, roof, {0, h + 0.62f, 0}, {w - 0.4f, 0.04f, d - 0.4f}, false);
    // A plant room off-centre, different on every footprint, breaks the flat roof line.
    const float px =
        (cityHash(static_cast<unsigned>(w * 10), static_cast<unsigned>(d * 10)) - 0.5f) * w * 0.3f;
    addCityPiece(*shape, "PlantRoom", mesh, trim, {px, h + 1.2f, d * 0.12f}, {w * 0.3f, 1.8f, d * 0.35f});
}

}  // namespace game
