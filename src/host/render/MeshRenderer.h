#pragma once
// Draws a mesh with one material per sub-mesh slot. Holds the shared materials from the
// scene and, once game code asks for them, its own copies to change without touching the
// shared ones (tinting one truck leaves the others alone).
#include <memory>
#include <vector>

#include "host/Component.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"

namespace host {

class MeshRenderer : public Component {
    HOST_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;

    Mesh* mesh = nullptr;
    bool castShadows = true;
    bool receiveShadows = true;
    int layer = 0;  // drawn by cameras whose culling mask has bit `layer`

    const std::vector<Material*>& sharedMaterials() const { return shared_; }
    // Replaces the shared materials and drops this renderer's copies.
    void setSharedMaterials(std::vector<Material*> materials);
    // Slot 0 (nullptr when there are no slots); setting it also drops the copies.
    Material* sharedMaterial() const { return shared_.empty() ? nullptr : shared_[0]; }
    void setSharedMaterial(Material* material);

    // This renderer's copies of the shared materials: made on the first call, the same
    // ones on every later call until the shared materials are replaced.
    const std::vector<Material*>& materialInstances();
    // Slot 0 of the copies (nullptr when there are no slots).
    Material* material();
    bool hasMaterialInstances() const { return instanced_; }
    // What gets drawn: the copies once made, the shared materials before.
    const std::vector<Material*>& drawnMaterials() const { return instanced_ ? instances_ : shared_; }

    // World-space box around the mesh as the object is placed now (empty box at the
    // object's position without a mesh).
    Bounds bounds() const;

private:
    std::vector<Material*> shared_;
    std::vector<std::unique_ptr<Material>> owned_;
    std::vector<Material*> instances_;
    bool instanced_ = false;
};

}  // namespace host
