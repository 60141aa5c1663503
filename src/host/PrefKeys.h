#pragma once
// The names of the game's preference keys: plain names as constants and builders for the keys made
// of a word and a number. Every composite key is spelled here and nowhere else.
#include <string>

namespace host::keys {

// A word followed by a level, vehicle or map number in plain decimal ("Star12", "Star-1").
std::string levelKey(const std::string& word, int level);

// Stars earned on a level and the best time on it.
std::string star(int level);
std::string truckMinutes(int level);
std::string truckSeconds(int level);

// Per vehicle: bought, body colour and upgrade levels.
std::string truck(int vehicle);
std::string truckColor(int vehicle);
std::string engine(int vehicle);
std::string speed(int vehicle);
std::string brake(int vehicle);

// Cities (maps) unlocked: "sehir2" .. "sehir5".
std::string sehir(int map);

// The level keys of one map: map 1's keys ("TruckLevelID", "TruckLevelNum", "Star3", ...) with
// the map's prefix in front, so a map with a prefix keeps its own progress ("harita3" gives
// "harita3TruckLevelID", "harita3Star0"). An empty prefix gives map 1's keys themselves. Map 2
// ("harita2") keeps the index it always had, "TruckLevelIDmap2"; its other keys are prefixed.
struct MapLevelKeys {
    std::string prefix;

    bool own() const { return !prefix.empty(); }
    std::string index() const;
    std::string openLevels() const;
    std::string star(int level) const;
    std::string truckMinutes(int level) const;
    std::string truckSeconds(int level) const;
    // The number of open levels stored under `openLevels()` as the game counts it: a map with
    // its own keys starts with its first level open (nothing seeds its count).
    int openCount(int stored) const { return own() && stored < 1 ? 1 : stored; }
};

// Garage parts a vehicle can own and have fitted.
enum class PartKind { Exhaust, Guard, Horn, Roof, Ring, WheelRim, Sticker };

// The word in an owned-part key: "Exhaust", "Guard", "Horn", "Roof", "Ring", "Rings" (wheel rim),
// "Ringsticker" (sticker).
std::string partWord(PartKind kind);
// Whether `vehicle` owns part `item` of `kind`: "2Exhaust5", "2Rings5", "2Ringsticker5".
std::string partOwned(int vehicle, PartKind kind, int item);
// Which part of `kind` is fitted to `vehicle`: "2ExhaustID", "2RingIDteker" (wheel rim),
// "2RingIDsticker" (sticker).
std::string partFitted(int vehicle, PartKind kind);

inline constexpr const char* kFirstRun = "FirstRun";
inline constexpr const char* kTruckLevelNum = "TruckLevelNum";
inline constexpr const char* kTruckLevelID = "TruckLevelID";
inline constexpr const char* kTruckLevelIDmap2 = "TruckLevelIDmap2";
inline constexpr const char* kMap2Prefix = "harita2";
inline constexpr const char* kPassedLevels = "PassedLevels";
inline constexpr const char* kTotalPassed = "TotalPassed";
inline constexpr const char* kTotalFailed = "TotalFailed";
inline constexpr const char* kTotalCollisions = "TotalCollisions";
inline constexpr const char* kLevelXP = "LevelXP";
inline constexpr const char* kCoins = "Coins";
inline constexpr const char* kSayi = "sayi";
inline constexpr const char* kCarLevelNum = "CarLevelNum";
inline constexpr const char* kBusLevelNum = "BusLevelNum";
inline constexpr const char* kSea = "Sea";
inline constexpr const char* kCar0 = "Car0";
inline constexpr const char* kBus0 = "Bus0";
inline constexpr const char* kTruckID = "TruckID";
inline constexpr const char* kTotalMoneyKey = "totalMoneyKey";
inline constexpr const char* kQuality = "Quality";
inline constexpr const char* kResolution = "Resolution";
inline constexpr const char* kAmbientSound = "AmbientSound";
inline constexpr const char* kShaft = "Shaft";
inline constexpr const char* kAmplifyColor = "amplifyColor";
inline constexpr const char* kUsername = "username";
inline constexpr const char* kSirket = "sirket";
inline constexpr const char* kNumberOfPickedGifts = "NumberOfPickedGifts";
inline constexpr const char* kLastPickedGiftTimeStamp = "LastPickedGiftTimeStamp";
inline constexpr const char* kNumberOfCoins = "NumberOfCoins";
inline constexpr const char* kPlayerScore = "Player Score";
inline constexpr const char* kPlayerName = "PlayerName";
inline constexpr const char* kPlayerAge = "PlayerAge";
inline constexpr const char* kPlayerTruck = "PlayerTruck";
inline constexpr const char* kAvatarID = "AvatarID";
inline constexpr const char* kStartMenu = "StartMenu";
inline constexpr const char* kControll = "Controll";

}  // namespace host::keys
