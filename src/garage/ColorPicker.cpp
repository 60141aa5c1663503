#include "garage/ColorPicker.h"

#include <cstddef>

#include "host/Log.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/render/Material.h"

namespace game {

void ColorPicker::SetColor(int id) {
    // A palette button bound to a colour the table does not have changes nothing, rather
    // than storing a colour no loader can show.
    if (id < 0 || static_cast<std::size_t>(id) >= Colors.size()) {
        host::log("ColorPicker: no colour " + std::to_string(id) + " in a table of " +
                  std::to_string(Colors.size()));
        return;
    }
    host::PrefStore& prefs = world().services().prefs();
    const int vehicle = prefs.getInt(host::keys::kTruckID);
    prefs.setInt(host::keys::truckColor(vehicle), id);
    const host::Color c = Colors[static_cast<std::size_t>(id)];
    for (host::Material* m : {mini, volvo, renk, bir, iki, tir})
        if (m) m->color = c;
    if (bir) bir->setColor("_BaseColor", c);
}

}  // namespace game
