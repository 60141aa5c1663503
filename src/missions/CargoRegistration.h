#pragma once
namespace host {
class Registry;
}

namespace game {

// The cargo and trailer delivery jobs.
void registerCargo(host::Registry& registry);

}  // namespace game
