#pragma once
namespace host {
class Registry;
}

namespace game {

// The vehicle equipment: backhoe arm and legs, front loader, cabin, horn, trailers.
void registerEquipment(host::Registry& registry);

}  // namespace game
