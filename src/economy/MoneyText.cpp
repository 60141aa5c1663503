#include "economy/MoneyText.h"

#include "host/Math.h"

namespace game {

namespace {

constexpr int kGroupedFrom = 51;

std::string grouped(unsigned value) {
    const std::string digits = std::to_string(value);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    const std::size_t lead = digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (i + 3 - lead) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace

std::string moneyText(int money) {
    // Small and negative balances stay plain: the grouping starts at 51, not 50.
    if (money >= kGroupedFrom) return grouped(static_cast<unsigned>(money)) + " $";
    return std::to_string(money) + " $";
}

int addMoney(int balance, int change) {
    // A developer key pressed often enough must not turn a fortune into a debt.
    return host::addSaturated(balance, change);
}

}  // namespace game
