#pragma once
// Registers the mission components (levels, scoring, triggers) with the component registry.
namespace host {
class Registry;
}

namespace game {
void registerMissions(host::Registry& registry);
}
