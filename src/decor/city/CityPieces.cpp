/*
 * Creates the child objects that city components are drawn with, and the repeatable numbers that
 * vary them. A component asks for its holder first and stops on nullptr, then adds pieces below
 * it.
 */
#include "decor/city/CityPieces.h"

#include "host/Object.h"
#include "host/World.h"
#include "host/render/MeshRenderer.h"

namespace game {

host::Object* newCityShape(host::Object& owner) {
    if (owner.findChild(kCityShapeName)) return nullptr;
    return owner.world().createObject(kCityShapeName, &owner);
}

host::Object* addCityPiece(host::Object& parent, const std::string& name, host::Mesh* mesh,
                           host::Material* material, host::Vec3 position, host::Vec3 scale,
                           bool castShadows) {
    host::Object* o = parent.world().createObject(name, &parent);
    o->setLocalPosition(position);
    o->setLocalScale(scale);
    auto* r = o->add<host::MeshRenderer>();
    r->mesh = mesh;
    r->castShadows = castShadows;
    if (material) r->setSharedMaterial(material);
    return o;
}

// Unsigned wrap-around mixes the bits. The low 24 are divided by 2^24, which a float holds
// exactly, so the largest result stays below 1.
float cityHash(unsigned i, unsigned k) {
    unsigned h = i * 747796405u + k * 2891336453u + 2654435769u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

}  // namespace game
