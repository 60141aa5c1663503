#include "missions/BestTime.h"

#include <algorithm>
#include <cmath>

#include "host/Math.h"
#include "host/Value.h"

namespace game {

namespace {

// Minutes first, then seconds: -1 when a is the shorter time, 1 when it is the longer.
int compare(LevelTime a, LevelTime b) {
    if (a.minutes != b.minutes) return a.minutes < b.minutes ? -1 : 1;
    if (a.seconds != b.seconds) return a.seconds < b.seconds ? -1 : 1;
    return 0;
}

std::string zeroPadded(float value, const std::string& digits) {
    return (value < 10 ? "0" : "") + digits;
}

}  // namespace

LevelTime LevelTime::fromSeconds(double total) {
    if (!(total > 0)) return {};
    const double minutes = std::floor(total / 60);
    return {static_cast<float>(minutes), static_cast<float>(total - minutes * 60)};
}

bool isNewBest(bool clocked, LevelTime best, LevelTime finish) {
    if (best.none()) return true;
    const int order = compare(finish, best);
    return clocked ? order > 0 : order < 0;
}

std::string levelTimeText(LevelTime time) {
    // The last frame before a minute rolls over takes the seconds just below zero; the
    // clock shows 00 there rather than "-1".
    const int wholeSeconds = host::saturatedInt(std::floor(std::max(time.seconds, 0.0f)));
    return zeroPadded(time.minutes, host::floatText(time.minutes)) + ":" +
           zeroPadded(time.seconds, std::to_string(wholeSeconds));
}

}  // namespace game
