#pragma once
// The city's textures and materials, painted at start-up: asphalt with its lane markings,
// paving, grass, the building façades, and the flat colours of the street furniture.
namespace host {
class Assets;
}

namespace game {

void addCityLook(host::Assets& assets);

}  // namespace game
