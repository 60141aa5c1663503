/*
 * Reads advertising unit identifiers from the game's settings and writes reward amounts as text.
 */
#include "ads/AdUnits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/Services.h"
#include "host/World.h"

namespace game {

std::string adUnitId(const host::World& world, const char* unit) {
    return world.services().config.text(std::string("ads.units.") + unit);
}

std::string rewardAmountText(double amount) {
    char buf[40];
    if (amount == std::floor(amount) && std::fabs(amount) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", amount);
        return buf;
    }
    // Tries more digits until the text reads back equal: 2.5 fails with one and stops at two.
    // Seventeen are enough for any finite double.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, amount);
        if (std::strtod(buf, nullptr) == amount) break;
    }
    return buf;
}

}  // namespace game
