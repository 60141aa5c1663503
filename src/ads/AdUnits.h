#pragma once
// The advertising unit identifiers the offers load with: names in the game's settings file
// under "ads.units", never spelled in code.
#include <string>

namespace host {
class World;
}

namespace game {

// Names of the units in the settings file.
inline constexpr const char* kRewardedUnit = "rewarded";              // most rewarded offers
inline constexpr const char* kRewardedSecondUnit = "rewardedSecond";  // rewarvideo, videoads
inline constexpr const char* kInterstitialUnit = "interstitial";
inline constexpr const char* kBannerUnit = "banner";

// The identifier of a unit; empty when the settings do not name it (the service then has
// nothing to fill it with).
std::string adUnitId(const host::World& world, const char* unit);

// A reward amount as the log lines show it: the shortest decimal text that reads back as
// the same number ("10", "2.5").
std::string rewardAmountText(double amount);

}  // namespace game
