#pragma once
// Registers the scene decoration and small components: lens flares, light shafts, scrolling
// water, rotating objects, the phone clock, the speed readout and the simple car.
#include "host/Registry.h"

namespace game {

void registerDecor(host::Registry& registry);

}  // namespace game
