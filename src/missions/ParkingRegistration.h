#pragma once
// Registers the level's mission manager and its stand-alone clock with the component registry.
namespace host {
class Registry;
}

namespace game {
void registerParking(host::Registry& registry);
}
