#pragma once
// Vertex data of the procedural meshes, built on the CPU from a mesh's kind and dimensions.
// Every triangle is wound so that (b - a) x (c - a) points out of the shape in the engine's
// coordinates (x right, y up, z forward).
#include <cstdint>
#include <string>
#include <vector>

#include "host/render/Mesh.h"

namespace platform {

struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::size_t triangleCount() const { return indices.size() / 3; }
};

// The triangles of `mesh`. A custom mesh (no vertex data of its own here) becomes a box of
// its size so that it still shows where it is.
MeshData buildMesh(const host::Mesh& mesh);

// Meshes with the same key have the same triangles, so they share buffers and batches.
std::string geometryKey(const host::Mesh& mesh);

}  // namespace platform
