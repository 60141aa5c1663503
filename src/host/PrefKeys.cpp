/*
 * Spells the preference keys by joining words and numbers. Level and vehicle keys go through
 * levelKey, MapLevelKeys puts a map's prefix in front of the same level keys, and the part keys
 * start with the vehicle number instead. A changed spelling would no longer find values stored
 * under the old key.
 */
#include "host/PrefKeys.h"

namespace host::keys {

// Nothing separates word and number, so a word must not end in a digit: "Star1" with 2 and "Star"
// with 12 would both give "Star12".
std::string levelKey(const std::string& word, int level) {
    return word + std::to_string(level);
}

std::string star(int level) {
    return levelKey("Star", level);
}
std::string truckMinutes(int level) {
    return levelKey("TruckMinutes", level);
}
std::string truckSeconds(int level) {
    return levelKey("TruckSeconds", level);
}

std::string truck(int vehicle) {
    return levelKey("Truck", vehicle);
}
std::string truckColor(int vehicle) {
    return levelKey("TruckColor", vehicle);
}
std::string engine(int vehicle) {
    return levelKey("Engine", vehicle);
}
std::string speed(int vehicle) {
    return levelKey("Speed", vehicle);
}
std::string brake(int vehicle) {
    return levelKey("Brake", vehicle);
}

std::string sehir(int map) {
    return levelKey("sehir", map);
}

std::string MapLevelKeys::index() const {
    // Map 2's level index was stored under its own name before its other keys had a prefix.
    if (prefix == kMap2Prefix) return kTruckLevelIDmap2;
    return prefix + kTruckLevelID;
}
std::string MapLevelKeys::openLevels() const {
    return prefix + kTruckLevelNum;
}
std::string MapLevelKeys::star(int level) const {
    // The keys:: qualifier is needed: plain star would name this method and call itself without
    // end.
    return prefix + keys::star(level);
}
std::string MapLevelKeys::truckMinutes(int level) const {
    return prefix + keys::truckMinutes(level);
}
std::string MapLevelKeys::truckSeconds(int level) const {
    return prefix + keys::truckSeconds(level);
}

std::string partWord(PartKind kind) {
    switch (kind) {
        case PartKind::Exhaust:
            return "Exhaust";
        case PartKind::Guard:
            return "Guard";
        case PartKind::Horn:
            return "Horn";
        case PartKind::Roof:
            return "Roof";
        case PartKind::Ring:
            return "Ring";
        case PartKind::WheelRim:
            return "Rings";
        case PartKind::Sticker:
            return "Ringsticker";
    }
    return "";
}

// The word between the numbers keeps them apart: vehicle 1 with item 12 gives "1Horn12", vehicle
// 11 with item 2 gives "11Horn2".
std::string partOwned(int vehicle, PartKind kind, int item) {
    return std::to_string(vehicle) + partWord(kind) + std::to_string(item);
}

std::string partFitted(int vehicle, PartKind kind) {
    // Wheel rims and stickers hang their fitted key off the ring's, not off their own word.
    switch (kind) {
        case PartKind::WheelRim:
            return std::to_string(vehicle) + "RingIDteker";
        case PartKind::Sticker:
            return std::to_string(vehicle) + "RingIDsticker";
        default:
            // Ring itself lands here and gives "2RingID" for vehicle 2, the stem that the two
            // cases above extend.
            return std::to_string(vehicle) + partWord(kind) + "ID";
    }
}

}  // namespace host::keys
