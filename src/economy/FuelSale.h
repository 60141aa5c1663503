#pragma once
// What a fuel sale delivers and costs: only the fuel that fits in the tank is sold, at its
// share of the listed price.
namespace game {

struct FuelSale {
    float fuel = 0;  // what goes into the tank
    int price = 0;   // what it costs, in whole money
};

// The sale of `fuel` listed at `price` into a tank holding `level` of `capacity`. The share of
// the price is rounded to the nearest whole money; a full tank buys nothing for nothing.
FuelSale fuelSale(int price, float fuel, float level, float capacity);

}  // namespace game
