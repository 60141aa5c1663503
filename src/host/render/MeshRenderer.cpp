/*
 * Keeps a renderer's shared materials and its private copies in step, and measures the mesh in
 * world space. Copies are made on demand by materialInstances(), which material() also goes
 * through, so even reading slot 0 that way switches drawing to the copies. Replacing the shared
 * list destroys them and returns to the shared materials.
 */
#include "host/render/MeshRenderer.h"

#include <algorithm>

#include "host/Object.h"

namespace host {

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::setSharedMaterials(std::vector<Material*> materials) {
    shared_ = std::move(materials);
    // Frees the copies, so pointers obtained earlier from materialInstances() or material() end
    // here.
    owned_.clear();
    instances_.clear();
    instanced_ = false;
}

void MeshRenderer::setSharedMaterial(Material* material) {
    std::vector<Material*> next = shared_;
    if (next.empty())
        next.push_back(material);
    else
        next[0] = material;
    setSharedMaterials(std::move(next));
}

const std::vector<Material*>& MeshRenderer::materialInstances() {
    if (!instanced_) {
        instanced_ = true;
        for (Material* m : shared_) {
            if (!m) {
                // An empty slot stays in place so indices match shared_.
                instances_.push_back(nullptr);
                continue;
            }
            owned_.push_back(std::make_unique<Material>(*m));
            owned_.back()->name = m->name + " (Instance)";
            instances_.push_back(owned_.back().get());
        }
    }
    return instances_;
}

Material* MeshRenderer::material() {
    const auto& all = materialInstances();
    return all.empty() ? nullptr : all[0];
}

Bounds MeshRenderer::bounds() const {
    const Mat4 toWorld = object().localToWorld();
    if (!mesh) return {toWorld.transformPoint({}), {}};
    const Bounds local = mesh->localBounds();
    Vec3 lo = toWorld.transformPoint(local.center), hi = lo;
    // Bits 0, 1 and 2 pick the sign on x, y and z: corner 5 is +x, -y, +z. A rotated box needs all
    // eight.
    for (int corner = 0; corner < 8; ++corner) {
        Vec3 e = local.extents;
        Vec3 p =
            local.center + Vec3(corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y, corner & 4 ? e.z : -e.z);
        Vec3 w = toWorld.transformPoint(p);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace host
