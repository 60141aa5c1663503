#pragma once
// A short drive without a window: the truck of the test parking level is driven into the
// parking zone with the keys, and what happened is printed (parked, reward, stars).
#include <memory>
#include <string>

#include "host/Engine.h"

namespace game {

// Plays `scene` (a scene name or a .json file) on `engine`; returns the exit code.
int playHeadlessDemo(host::Engine& engine, const std::string& scene);

}  // namespace game
