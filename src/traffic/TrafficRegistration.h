#pragma once
namespace host {
class Registry;
}
namespace game {
// Lamp views, light controllers, crosswalk sides, pedestrians' hit reaction, traffic spawning.
void registerTraffic(host::Registry& registry);
}  // namespace game
