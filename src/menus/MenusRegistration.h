#pragma once
// Registers the menu components (main menu, level selection, garage screens) with the
// component registry.
namespace host {
class Registry;
}

namespace game {
void registerMenus(host::Registry& registry);
}
