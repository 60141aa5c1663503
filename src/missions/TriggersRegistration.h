#pragma once
// Registers the level's goal, parking, stop and checkpoint triggers, the task set-up and
// the elapsed-time and statistics panels with the component registry.
namespace host {
class Registry;
}

namespace game {
void registerTriggers(host::Registry& registry);
}
