#pragma once
// The city's textures and materials, painted at start-up: asphalt with its lane markings,
// paving, grass, the building façades, and the flat colours of the street furniture.
#include "host/Color.h"

namespace host {
class Assets;
class Material;
class Texture;
}  // namespace host

namespace game {

void addCityLook(host::Assets& assets);

// Adds a shared material of one colour, optionally with a main texture that repeats every
// tileU by tileV metres (0: not tiled in metres), and returns it for further settings.
host::Material* material(host::Assets& assets, const char* name, host::Color color,
                         host::Texture* texture = nullptr, float tileU = 0, float tileV = 0);

}  // namespace game
