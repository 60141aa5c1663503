#pragma once
namespace host {
class Assets;
}
namespace game {
// Materials of the traffic models: lamp housings and lenses, cars, cyclists, pedestrians,
// road markings.
void addTrafficMaterials(host::Assets& assets);
}  // namespace game
