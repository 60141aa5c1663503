/*
 * Fills the asset store with one mesh per listed kind and with a set of named materials. The plain
 * materials are a name and a colour; lamps and skies start as the same kind of plain material and
 * then get extra colours from two small helpers. The city's own look is added last, by a call into
 * the decor code.
 */
#include "game/Content.h"

#include "decor/city/CityLook.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"

namespace game {

namespace {
// The top colour is used twice, as the material's base colour and as the sky tint, while the
// ground colour goes only to the skybox shader's property.
void sky(host::Assets& assets, const char* name, host::Color top, host::Color ground) {
    host::Material* m = material(assets, name, top);
    m->shader = "Skybox";
    m->setColor("_SkyTint", top);
    m->setColor("_GroundColor", ground);
}

// The emission takes the same colour as the base, so a lamp's two colours can't drift apart. The
// shader stays as material() left it.
void lamp(host::Assets& assets, const char* name, host::Color color) {
    host::Material* m = material(assets, name, color);
    m->setColor("_EmissionColor", color);
}
}  // namespace

void addMeshesAndMaterials(host::Assets& assets) {
    const host::MeshKind kinds[] = {host::MeshKind::Box,        host::MeshKind::Cylinder, host::MeshKind::Wheel,
                                    host::MeshKind::Plane,      host::MeshKind::RoundedBox, host::MeshKind::Cone,
                                    host::MeshKind::Sphere,     host::MeshKind::Quad,     host::MeshKind::Prism};
    // Each mesh is named from its own enum value, so name and shape always match. A kind left out
    // of the list above isn't added here.
    for (host::MeshKind k : kinds) host::addMesh(assets, host::Mesh::make(host::meshKindName(k), k));

    material(assets, "white", host::Color::white());
    material(assets, "marker", host::Color::white());
    material(assets, "asphalt", {0.18f, 0.18f, 0.2f});
    material(assets, "grass", {0.3f, 0.55f, 0.25f});
    material(assets, "kerb", {0.75f, 0.75f, 0.72f});
    material(assets, "truck-red", {0.8f, 0.12f, 0.1f});
    material(assets, "truck-yellow", {0.95f, 0.75f, 0.1f});
    material(assets, "cone-orange", {1.0f, 0.45f, 0.05f});
    material(assets, "barrier", {0.9f, 0.9f, 0.9f});
    material(assets, "car-blue", {0.15f, 0.3f, 0.75f});
    material(assets, "car-silver", {0.7f, 0.72f, 0.75f});
    // The fourth number is alpha, so this glass is 60 % opaque; entries with three numbers leave
    // alpha at the colour type's default.
    material(assets, "glass", {0.4f, 0.55f, 0.65f, 0.6f});
    material(assets, "tyre", {0.08f, 0.08f, 0.08f});
    material(assets, "building", {0.82f, 0.76f, 0.66f});
    material(assets, "steel", {0.55f, 0.56f, 0.58f});
    material(assets, "steel-dark", {0.22f, 0.23f, 0.25f});
    material(assets, "chrome", {0.85f, 0.87f, 0.9f});
    material(assets, "wood", {0.62f, 0.43f, 0.22f});
    material(assets, "sack", {0.83f, 0.74f, 0.52f});
    material(assets, "dirt", {0.45f, 0.34f, 0.22f});
    material(assets, "zone-green", {0.2f, 0.8f, 0.35f, 0.55f});
    material(assets, "trailer-blue", {0.16f, 0.36f, 0.7f});
    lamp(assets, "lamp-red", {1, 0.1f, 0.05f});
    lamp(assets, "lamp-amber", {1, 0.65f, 0.05f});
    lamp(assets, "lamp-green", {0.1f, 1, 0.3f});
    sky(assets, "sky-sunset", {0.95f, 0.55f, 0.35f}, {0.3f, 0.22f, 0.2f});
    sky(assets, "sky-partly-cloudy", {0.55f, 0.68f, 0.85f}, {0.35f, 0.35f, 0.33f});
    sky(assets, "sky-hot-sunny", {0.35f, 0.6f, 0.95f}, {0.45f, 0.4f, 0.3f});
    sky(assets, "sky-overcast-cold", {0.6f, 0.63f, 0.68f}, {0.3f, 0.31f, 0.33f});
    addCityLook(assets);
}

}  // namespace game
