#pragma once
// One tick of a flashing lamp's clock, shared by every light controller: the clock starts
// again from the full rate (nothing carried over), the glow toggles, and each switch-off counts.

namespace game {

// Returns the glow to set after the tick.
inline bool flickerTick(float& currentRate, float rate, bool& state, int& count) {
    currentRate = rate;
    const bool was = state;
    state = !was;
    if (was) ++count;
    return !was;
}

}  // namespace game
