#pragma once
// The fog a camera draws with: the scene's own fog, made to close in by the camera's draw
// distance so nothing pops out of clear air at the edge of what is drawn, or without scene
// fog a light haze over the last part of that distance. Distant things fade into the
// horizon colour of the sky.
#include "host/Color.h"

namespace platform {

struct Haze {
    int mode = 0;  // 0 none, 1 linear, 2 exponential, 3 exponential squared
    float density = 0, start = 0, end = 0;
    host::Color color;
};

// `reach` is how far the camera draws (0: no limit). The horizon of a sky tint pales toward
// white, as the sky shader draws it; with fog it is the fog colour.
Haze hazeFor(int fogMode, float density, float start, float end, host::Color fogColor, host::Color skyTint,
             bool hasSky, float reach);

// How much of a surface's colour survives the haze at `distance`, as the shader works it out.
float hazeVisibility(const Haze& haze, float distance);

}  // namespace platform
