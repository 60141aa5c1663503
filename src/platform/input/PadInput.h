#pragma once
// What the desktop and the browser both do with a gamepad's sticks and triggers (and the
// browser with tilt): a dead zone around rest, and holding the game's axes while they move.
#include <algorithm>
#include <cmath>

#include "host/Input.h"

namespace platform {

// A stick or trigger value with the dead zone around rest cut out; the rest of the travel
// is stretched to reach full scale again.
inline float withDeadZone(float value, float deadZone) {
    if (!std::isfinite(value)) return 0;
    const float a = std::fabs(value);
    if (a <= deadZone) return 0;
    const float scaled = std::min(1.0f, (a - deadZone) / (1.0f - deadZone));
    return value < 0 ? -scaled : scaled;
}

// Holds the axis while the pad moves it and lets go once it rests, so the keys (and any
// script holding the axis) have it back; an axis the pad never took is left alone.
inline void holdFromPad(host::Input& input, const char* axis, float value, bool& holding) {
    if (value != 0) {
        input.holdAxis(axis, value);
        holding = true;
    } else if (holding) {
        input.releaseAxis(axis);
        holding = false;
    }
}

}  // namespace platform
