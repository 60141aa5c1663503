// The money text every money label uses, and the addition every balance change goes through.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "economy/MoneyText.h"

namespace game {
namespace {

// Checks two pure functions against tables of values: the text shown for a balance, and an
// addition that stops at the int limits. Both tables lean on the edges, where a grouping rule or a
// plain + would go wrong first.
TEST(MoneyTextTest, GroupsFromFiftyOneAndKeepsSmallAndNegativeBalancesPlain) {
    const struct {
        int money;
        const char* shown;
    } cases[] = {
        {0, "0 $"},
        {1, "1 $"},
        {50, "50 $"},  // the boundary is 51: 50 takes the plain branch
        {51, "51 $"},
        {999, "999 $"},
        {1000, "1,000 $"},
        {1500, "1,500 $"},
        {10000, "10,000 $"},
        {100000, "100,000 $"},
        {999999, "999,999 $"},
        {1000000, "1,000,000 $"},
        {1234567, "1,234,567 $"},
        {INT_MAX, "2,147,483,647 $"},
        {-1, "-1 $"},
        {-50, "-50 $"},
        {-1000, "-1000 $"},  // negative values are never grouped
        {-1234567, "-1234567 $"},
        {INT_MIN, "-2147483648 $"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money);
        EXPECT_EQ(moneyText(c.money), c.shown);
    }
}

// The limit applies to the sum, not to the operands: INT_MAX - 5 + 1000 stops at INT_MAX, while
// INT_MIN + INT_MAX is exactly -1 and must come out unchanged. A plain + on two ints would
// overflow in the first case, which C++ leaves undefined.
TEST(MoneyTextTest, AdditionHoldsAtTheEndsOfTheRangeInsteadOfWrapping) {
    const struct {
        int balance, change, expected;
    } cases[] = {
        {1000, -300, 700},
        {20, -50, -30},
        {INT_MAX - 5, 1000, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN + 10, -50, INT_MIN},
        {INT_MIN, INT_MIN, INT_MIN},
        {INT_MIN, INT_MAX, -1},
        {INT_MAX, INT_MIN, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.change));
        EXPECT_EQ(addMoney(c.balance, c.change), c.expected);
    }
}

}  // namespace
}  // namespace game
