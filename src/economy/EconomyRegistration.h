#pragma once
// Registers the wallet, the money labels and score counter, the fuel station, the roadside
// help points and the SOS helpers with the component registry.
namespace host {
class Registry;
}

namespace game {
void registerEconomy(host::Registry& registry);
}
