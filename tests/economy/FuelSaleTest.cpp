// What a fuel sale delivers and costs when the tank cannot take all of it.
#include <gtest/gtest.h>

#include <limits>

#include "economy/FuelSale.h"

namespace game {
namespace {

// Feeds a table of sales through fuelSale and checks the fuel delivered and the whole-number
// price. The amount sold is capped by the room left in the tank, and the price is the same
// fraction of the listed price, rounded: with 32.5 of 100 fitting, 162.5 of 500 becomes 163.
TEST(FuelSaleTest, SellsWhatFitsAtItsShareOfThePrice) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        int price;
        float fuel, level, capacity;
        float soldFuel;
        int soldPrice;
    } cases[] = {
        {"all of it fits", 500, 100, 0, 100, 100, 500},
        {"exactly fills the tank", 50, 10, 90, 100, 10, 50},
        {"32 of 100 fit", 500, 100, 68, 100, 32, 160},
        {"half a unit of money rounds up", 500, 100, 67.5f, 100, 32.5f, 163},
        {"a help point's dearer fuel", 100, 10, 95, 100, 5, 50},
        {"a full tank buys nothing", 500, 100, 100, 100, 0, 0},
        {"a tank above its capacity buys nothing", 50, 10, 120, 100, 0, 0},
        {"too little room to be worth money", 50, 10, 99.95f, 100, 0, 0},
        {"a tank of no size buys nothing", 50, 10, 0, 0, 0, 0},
        {"an unreadable tank buys nothing", 50, 10, nan, 100, 0, 0},
        {"a bigger tank takes the whole amount", 500, 100, 40, 300, 100, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FuelSale sale = fuelSale(c.price, c.fuel, c.level, c.capacity);
        EXPECT_FLOAT_EQ(sale.fuel, c.soldFuel);
        // Fuel and price reach zero together: with about 0.05 of room the share is 0.25, which
        // rounds to 0, so no fuel is given either.
        EXPECT_EQ(sale.price, c.soldPrice);
    }
}

}  // namespace
}  // namespace game
