#pragma once
// Pictures and materials of the scene decoration, made at start-up: rippled water
// ("texture:water", "material:water"), the light-shaft haze ("material:light-shaft"), and the
// lens flare's glow and ring ("texture:flare-glow", "texture:flare-ring").
#include "host/Assets.h"

namespace game {

void addDecorAssets(host::Assets& assets);

}  // namespace game
