#pragma once
// Money as the game shows and adds it: the one text every money label uses (balances of 51
// or more grouped by threes with commas, "1,234,567 $"; 50 or less plain, "50 $", "-50 $"),
// and the addition every balance change goes through.
#include <string>

namespace game {

std::string moneyText(int money);

// balance + change, held at the ends of the 32-bit range instead of wrapping round.
int addMoney(int balance, int change);

}  // namespace game
