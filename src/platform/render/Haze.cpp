#include "platform/render/Haze.h"

#include <algorithm>
#include <cmath>

#include "host/Math.h"

namespace platform {

namespace {
// Where the haze of a scene without fog begins, as a share of the draw distance.
constexpr float kHazeFrom = 0.55f;
// Exponential fog this thick leaves under 5% of a colour at the draw distance.
constexpr float kExpAtReach = 3.0f, kExp2AtReach = 1.75f;
}  // namespace

Haze hazeFor(int fogMode, float density, float start, float end, host::Color fogColor, host::Color skyTint,
             bool hasSky, float reach) {
    Haze h;
    h.mode = fogMode;
    h.density = density;
    h.start = start;
    h.end = end;
    if (fogMode != 0) {
        h.color = fogColor;
    } else if (hasSky) {
        constexpr float kPale = 0.45f;
        h.color = {host::lerp(skyTint.r, 1, kPale), host::lerp(skyTint.g, 1, kPale),
                   host::lerp(skyTint.b, 1, kPale)};
    } else {
        h.color = skyTint;
    }
    if (!(reach > 0) || !std::isfinite(reach)) return h;
    switch (fogMode) {
        case 0:
            // Only under a sky: a camera clearing to a flat colour has no horizon to fade into.
            if (!hasSky) break;
            h.mode = 1;
            h.start = reach * kHazeFrom;
            h.end = reach;
            break;
        case 1:
            h.end = std::min(end, reach);
            h.start = std::min(start, h.end * kHazeFrom);
            break;
        case 2:
            h.density = std::max(density, kExpAtReach / reach);
            break;
        default:
            h.density = std::max(density, kExp2AtReach / reach);
            break;
    }
    return h;
}

float hazeVisibility(const Haze& haze, float distance) {
    const float d = std::max(distance, 0.0f);
    switch (haze.mode) {
        case 0:
            return 1;
        case 1: {
            const float span = haze.end - haze.start;
            if (!(span > 0)) return d < haze.end ? 1.0f : 0.0f;
            return host::clamp01((haze.end - d) / span);
        }
        case 2:
            return host::clamp01(std::exp(-haze.density * d));
        default: {
            const float k = haze.density * d;
            return host::clamp01(std::exp(-k * k));
        }
    }
}

}  // namespace platform
