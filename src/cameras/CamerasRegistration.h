#pragma once
namespace host {
class Registry;
}

namespace game {

// The camera components: orbit, chase and free-look views, the planar mirror.
void registerCameras(host::Registry& registry);

}  // namespace game
