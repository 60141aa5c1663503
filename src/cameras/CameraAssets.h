#pragma once
namespace host {
class Assets;
}

namespace game {

// The mirror glass materials: "material:mirror" (one a mirror is best given its own, as a
// mirror writes its picture into its material) and "material:mirror-left", "-right", "-rear".
void addMirrorAssets(host::Assets& assets);

}  // namespace game
