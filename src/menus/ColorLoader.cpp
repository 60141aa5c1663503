/*
 * Turns CarID into a number, reads the colour index stored under that vehicle's key and copies the
 * matching entry of Colors into the material, once, in awake().
 */
#include "menus/ColorLoader.h"

#include <cstddef>

#include "host/Log.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/render/Material.h"

namespace game {

namespace {
// The vehicle number as the key spells it: plain decimal digits.
bool vehicleNumber(const std::string& text, int& out) {
    // Nine digits at most keep std::stoi within a 32-bit int, so it cannot throw on overflow.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    if (text.size() > 1 && text[0] == '0') return false;
    out = std::stoi(text);
    return true;
}
}  // namespace

void ColorLoader::awake() {
    int vehicle = 0;
    if (!vehicleNumber(CarID, vehicle)) {
        host::log(describe() + ": CarID \"" + CarID + "\" is not a vehicle number");
        return;
    }
    const int colour = world().services().prefs().getInt(host::keys::truckColor(vehicle));
    // The index must fit both limits: with five Colors, a stored 6 leaves the material unchanged.
    if (colour < 0 || colour >= kColours || static_cast<std::size_t>(colour) >= Colors.size() || !mat) return;
    mat->color = Colors[static_cast<std::size_t>(colour)];
}

}  // namespace game
