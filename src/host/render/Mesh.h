#pragma once
// A mesh asset: for now the procedural kind scene files name ("box", "wheel"...) and its
// dimensions; the renderer builds the vertex data from them. Scene files refer to meshes
// as "mesh:NAME".
#include <memory>
#include <string>

#include "host/Assets.h"
#include "host/Math.h"

namespace host {

enum class MeshKind { Custom, Box, Cylinder, Wheel, Plane, RoundedBox, Cone, Sphere, Quad, Prism };

// Scene-file names: "box", "cylinder", "wheel", "plane", "rounded-box", "cone", "sphere",
// "quad", "prism" ("custom" for meshes given some other way).
const char* meshKindName(MeshKind kind);
bool meshKindFromName(const std::string& name, MeshKind& out);

// An axis-aligned box: centre and half size.
struct Bounds {
    Vec3 center;
    Vec3 extents;
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool contains(Vec3 p) const;
};

// Every kind is centred on its local origin. Which dimensions count:
//   box, rounded-box  size (full x, y, z); rounded-box also cornerRadius
//   plane             size.x by size.z, lying in y = 0, facing +y
//   quad              size.x by size.y, lying in z = 0, facing -z (toward a camera looking +z)
//   prism             a gable roof: size.x by size.z at its foot, its ridge size.y higher
//                     running along z
//   cylinder, cone    radius, height along y (the cone's tip at +height/2)
//   wheel             radius, width along x (the axle)
//   sphere            radius
// Round kinds use `segments` sides around.
struct Mesh {
    static constexpr const char* kAssetKind = "mesh";

    std::string name;
    MeshKind kind = MeshKind::Custom;
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 1;
    float width = 0.3f;
    float cornerRadius = 0.1f;
    int segments = 24;

    // The kind's usual dimensions (a 1 m box, a 10 m plane, a 1 m quad...).
    static std::shared_ptr<Mesh> make(std::string name, MeshKind kind);
    // Local bounds of the shape the dimensions describe.
    Bounds localBounds() const;
};

HOST_ASSET_FIELD(Mesh, "mesh")

// Registers the mesh under kind "mesh" by its name.
Mesh* addMesh(Assets& assets, std::shared_ptr<Mesh> mesh);

}  // namespace host
