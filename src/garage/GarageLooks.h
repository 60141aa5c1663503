#pragma once
// The garage's materials: the six paint materials the palette recolours and the looks of
// the parts (chrome, coloured rims and flags, stickers, plates, lamps).
namespace host {
class Assets;
}

namespace game {

void addGarageMaterials(host::Assets& assets);

}  // namespace game
