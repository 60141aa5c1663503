#pragma once
// The building blocks the city's components make their looks from: a child object drawing
// one shared mesh with one shared material, placed and scaled under its parent.
#include <string>

#include "host/Math.h"

namespace host {
class Object;
class Material;
struct Mesh;
}  // namespace host

namespace game {

// The child that holds every piece a city component makes; made once, so a copy of a built
// object keeps the pieces it was copied with instead of gaining a second set.
constexpr const char* kCityShapeName = "Shape";

// The component's shape holder below `owner`, or nullptr when it was built already (a copy).
host::Object* newCityShape(host::Object& owner);

// A box-like piece centred at `position` with `scale` (the mesh's unit size times scale).
host::Object* addCityPiece(host::Object& parent, const std::string& name, host::Mesh* mesh,
                           host::Material* material, host::Vec3 position, host::Vec3 scale,
                           bool castShadows = true);

// A repeatable number in [0, 1) for `i` and stream `k`: the same city every start.
float cityHash(unsigned i, unsigned k);

}  // namespace game
