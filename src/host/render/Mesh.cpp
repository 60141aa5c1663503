/*
 * Maps mesh kinds to and from their scene-file words and works out each procedural shape's
 * dimensions and bounds. One table serves both lookups, so the two directions cannot disagree.
 * Mesh::make changes just the dimensions a kind needs, and localBounds reads the same fields
 * whenever it is called, so later edits to them show up at once.
 */
#include "host/render/Mesh.h"

#include <cmath>

namespace host {

namespace {
struct KindName {
    MeshKind kind;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {MeshKind::Custom, "custom"}, {MeshKind::Box, "box"},       {MeshKind::Cylinder, "cylinder"},
    {MeshKind::Wheel, "wheel"},   {MeshKind::Plane, "plane"},   {MeshKind::RoundedBox, "rounded-box"},
    {MeshKind::Cone, "cone"},     {MeshKind::Sphere, "sphere"}, {MeshKind::Quad, "quad"},
    {MeshKind::Prism, "prism"},
};
}  // namespace

const char* meshKindName(MeshKind kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "custom";
}

// Matches the whole word, case included; out keeps its old value when nothing matches.
bool meshKindFromName(const std::string& name, MeshKind& out) {
    for (const auto& k : kKindNames)
        if (name == k.name) {
            out = k.kind;
            return true;
        }
    return false;
}

// Points on a face count as inside, so a plane's zero y extent still holds points exactly at its
// height.
bool Bounds::contains(Vec3 p) const {
    Vec3 d = p - center;
    return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
}

std::shared_ptr<Mesh> Mesh::make(std::string name, MeshKind kind) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    m->kind = kind;
    switch (kind) {
        case MeshKind::Plane:
            m->size = {10, 0, 10};
            break;
        case MeshKind::Quad:
            m->size = {1, 1, 0};
            break;
        case MeshKind::Cylinder:
            m->height = 2;
            break;
        case MeshKind::Wheel:
            m->radius = 0.5f;
            m->width = 0.3f;
            break;
        default:
            break;
    }
    return m;
}

Bounds Mesh::localBounds() const {
    switch (kind) {
        case MeshKind::Plane:
            return {{}, {size.x * 0.5f, 0, size.z * 0.5f}};
        case MeshKind::Quad:
            return {{}, {size.x * 0.5f, size.y * 0.5f, 0}};
        case MeshKind::Cylinder:
        case MeshKind::Cone:
            return {{}, {radius, height * 0.5f, radius}};
        case MeshKind::Wheel:
            // The axle runs along x, so the default wheel gives half sizes 0.15, 0.5, 0.5.
            return {{}, {width * 0.5f, radius, radius}};
        case MeshKind::Sphere:
            return {{}, {radius, radius, radius}};
        case MeshKind::Box:
        case MeshKind::RoundedBox:
        case MeshKind::Prism:
        case MeshKind::Custom:
            break;
    }
    return {{}, size * 0.5f};
}

Mesh* addMesh(Assets& assets, std::shared_ptr<Mesh> mesh) {
    // Copied first because the call below moves mesh away; mesh must not be null.
    std::string name = mesh->name;
    return assets.add<Mesh>(Mesh::kAssetKind, name, std::move(mesh));
}

}  // namespace host
