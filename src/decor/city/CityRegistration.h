#pragma once
namespace host {
class Registry;
}

namespace game {

// Registers the city's decoration components (roads, buildings, ground, skyline, paint).
void registerCity(host::Registry& registry);

}  // namespace game
