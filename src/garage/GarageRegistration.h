#pragma once
// Registers the garage's components: part fitting and paint, the parts shop and its rows,
// the number plate and company name.
namespace host {
class Registry;
}

namespace game {

void registerGarage(host::Registry& registry);

}  // namespace game
