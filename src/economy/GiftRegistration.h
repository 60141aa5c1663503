#pragma once
// Registers the daily gift's components.
namespace host {
class Registry;
}

namespace game {

void registerGift(host::Registry& registry);

}  // namespace game
