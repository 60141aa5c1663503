#pragma once
// Registers the accident components (cars, obstacles, the penalty total and the notice
// closer) with the component registry.
namespace host {
class Registry;
}

namespace game {
void registerAccidents(host::Registry& registry);
}
