/*
 * Pins down the exact text of the preference keys the host builds, because a saved value can only
 * be found again under the same spelling. One table compares the single-key builders with literal
 * strings, and a second test does the same for the per-map key sets. The other tests look at whole
 * ranges of keys: numbers must print without padding, and no two keys built from different inputs
 * may be equal.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/PrefKeys.h"

namespace {

using namespace host::keys;

// Owned parts read vehicle, word, item, so vehicle 2 with exhaust 5 gives "2Exhaust5". Fitted
// parts normally end in "ID", but WheelRim and Sticker break the pattern with "2RingIDteker" and
// "2RingIDsticker"; those odd spellings are the keys and must not be tidied.
TEST(PrefKeysTest, BuildersSpellTheGameKeysExactly) {
    struct Case {
        std::string built;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {levelKey("Star", 12), "Star12"},
        {levelKey("Word", 0), "Word0"},
        {star(12), "Star12"},
        {star(5), "Star5"},
        {star(100), "Star100"},
        {star(-3), "Star-3"},
        {truckMinutes(12), "TruckMinutes12"},
        {truckSeconds(12), "TruckSeconds12"},
        {truck(3), "Truck3"},
        {truckColor(0), "TruckColor0"},
        {engine(2), "Engine2"},
        {speed(2), "Speed2"},
        {brake(2), "Brake2"},
        {sehir(2), "sehir2"},
        {sehir(5), "sehir5"},
        {partOwned(2, PartKind::Exhaust, 5), "2Exhaust5"},
        {partOwned(2, PartKind::Guard, 1), "2Guard1"},
        {partOwned(2, PartKind::Horn, 0), "2Horn0"},
        {partOwned(2, PartKind::Roof, 3), "2Roof3"},
        {partOwned(2, PartKind::Ring, 4), "2Ring4"},
        {partOwned(2, PartKind::WheelRim, 5), "2Rings5"},
        {partOwned(2, PartKind::Sticker, 5), "2Ringsticker5"},
        {partOwned(7, PartKind::WheelRim, 0), "7Rings0"},
        {partOwned(7, PartKind::Sticker, 0), "7Ringsticker0"},
        {partOwned(10, PartKind::Exhaust, 10), "10Exhaust10"},
        {partOwned(-1, PartKind::Horn, -2), "-1Horn-2"},
        {partFitted(2, PartKind::Exhaust), "2ExhaustID"},
        {partFitted(2, PartKind::Guard), "2GuardID"},
        {partFitted(2, PartKind::Horn), "2HornID"},
        {partFitted(2, PartKind::Roof), "2RoofID"},
        {partFitted(2, PartKind::Ring), "2RingID"},
        {partFitted(2, PartKind::WheelRim), "2RingIDteker"},
        {partFitted(2, PartKind::Sticker), "2RingIDsticker"},
        {partFitted(0, PartKind::Exhaust), "0ExhaustID"},
        {partWord(PartKind::Exhaust), "Exhaust"},
        {partWord(PartKind::Guard), "Guard"},
        {partWord(PartKind::Horn), "Horn"},
        {partWord(PartKind::Roof), "Roof"},
        {partWord(PartKind::Ring), "Ring"},
        {partWord(PartKind::WheelRim), "Rings"},
        {partWord(PartKind::Sticker), "Ringsticker"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

// The empty prefix leaves the plain keys, and other prefixes go in front. The index of map 2 is
// the exception: its marker comes at the end, "TruckLevelIDmap2", while its remaining keys start
// with "harita2".
TEST(PrefKeysTest, EveryMapKeepsItsLevelsUnderItsOwnKeys) {
    const MapLevelKeys city1{""}, port{kMap2Prefix}, suburb{"harita3"};
    EXPECT_EQ(city1.index(), "TruckLevelID");
    EXPECT_EQ(city1.openLevels(), "TruckLevelNum");
    EXPECT_EQ(city1.star(7), "Star7");
    EXPECT_EQ(city1.truckSeconds(7), "TruckSeconds7");
    EXPECT_EQ(port.index(), "TruckLevelIDmap2") << "map 2 keeps the index it always had";
    EXPECT_EQ(port.openLevels(), "harita2TruckLevelNum");
    EXPECT_EQ(port.star(0), "harita2Star0");
    EXPECT_EQ(port.truckMinutes(0), "harita2TruckMinutes0");
    EXPECT_EQ(port.truckSeconds(0), "harita2TruckSeconds0");
    EXPECT_EQ(suburb.index(), "harita3TruckLevelID");
    EXPECT_EQ(suburb.star(2), "harita3Star2");

    // No two maps share a key for any level.
    std::set<std::string> seen;
    // Counts each key built, while the set drops repeats, so one shared key makes the two differ.
    // Five maps with 2 + 12 * 3 keys each give 190.
    std::size_t made = 0;
    for (const std::string prefix : {"", "harita2", "harita3", "harita4", "harita5"}) {
        const MapLevelKeys keys{prefix};
        for (const std::string& key : {keys.index(), keys.openLevels()}) {
            seen.insert(key);
            ++made;
        }
        for (int level = 0; level < 12; ++level) {
            for (const std::string& key :
                 {keys.star(level), keys.truckMinutes(level), keys.truckSeconds(level)}) {
                seen.insert(key);
                ++made;
            }
        }
    }
    EXPECT_EQ(seen.size(), made);
}

TEST(PrefKeysTest, NumbersNeverGetLeadingZeros) {
    for (int n : {0, 1, 9, 10, 12, 99, 100, 2147483647}) {
        const std::string key = star(n);
        ASSERT_EQ(key, "Star" + std::to_string(n));
        // Index 4 is the first character after "Star". A zero may stand there only when it is the
        // whole number, as in "Star0" with its 5 characters.
        EXPECT_TRUE(key.size() == 5 || key[4] != '0') << key;
    }
    // The lowest int is written as a subtraction because 2147483648 alone does not fit an int.
    EXPECT_EQ(star(-2147483647 - 1), "Star-2147483648");
}

TEST(PrefKeysTest, PartKeysOfDifferentKindsNeverCollide) {
    // "Ring", "Rings" and "Ringsticker" share a prefix; the owned and fitted keys must still be
    // distinct for every vehicle, kind and item the garage uses.
    const PartKind kinds[] = {PartKind::Exhaust, PartKind::Guard,    PartKind::Horn,   PartKind::Roof,
                              PartKind::Ring,    PartKind::WheelRim, PartKind::Sticker};
    // Same counting as for the maps: 12 vehicles * 7 kinds * (1 fitted + 12 owned) makes 1092
    // keys, and a collision would leave the set smaller.
    std::set<std::string> seen;
    std::size_t made = 0;
    for (int vehicle = 0; vehicle < 12; ++vehicle) {
        for (PartKind kind : kinds) {
            seen.insert(partFitted(vehicle, kind));
            ++made;
            for (int item = 0; item < 12; ++item) {
                seen.insert(partOwned(vehicle, kind, item));
                ++made;
            }
        }
    }
    EXPECT_EQ(seen.size(), made);
}

}  // namespace
