#include "economy/FuelSale.h"

#include <algorithm>
#include <cmath>

#include "host/Math.h"

namespace game {

FuelSale fuelSale(int price, float fuel, float level, float capacity) {
    if (!(fuel > 0)) return {};
    const float room = std::max(capacity - level, 0.0f);
    if (room >= fuel) return {fuel, price};
    const int share = host::saturatedInt(std::round(static_cast<double>(price) * room / fuel));
    // Too little fits to be worth any money: nothing is sold.
    if (share <= 0) return {};
    return {room, share};
}

}  // namespace game
