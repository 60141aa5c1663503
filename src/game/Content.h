#pragma once
// The meshes and materials the scenes name: "mesh:box", "material:asphalt", ...
#include "host/Assets.h"

namespace game {

void addMeshesAndMaterials(host::Assets& assets);

}  // namespace game
