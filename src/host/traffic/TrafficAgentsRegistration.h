#pragma once
namespace host {
class Registry;
// Roads, stop lines, traffic cars, cyclists and pedestrians.
void registerTrafficAgents(Registry& registry);
}  // namespace host
