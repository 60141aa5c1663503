/*
 * Reads a stored open flag per map and turns it into what the screen shows and what a press does.
 * The four map methods pass their number to choose, which reads the flag afresh, so a map opened
 * after awake can be entered at once.
 */
#include "menus/mapkontrol.h"

#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/ui/Button.h"
#include "menus/SceneSwitch.h"

namespace game {

namespace {
constexpr int kOpen = 1;
}

void mapkontrol::awake() {
    host::PrefStore& prefs = world().services().prefs();
    show(map2, prefs.getInt(host::keys::sehir(2)) == kOpen);
    show(map3, prefs.getInt(host::keys::sehir(3)) == kOpen);
    show(map4, prefs.getInt(host::keys::sehir(4)) == kOpen);
    if (prefs.getInt(host::keys::sehir(5)) == kOpen) {
        show(map5, true);
    } else {
        show(map5, false);
        // Map 5 also has its button switched off while closed.
        if (mapbuton5) mapbuton5->setInteractable(false);
    }
}

void mapkontrol::choose(int map) {
    if (world().services().prefs().getInt(host::keys::sehir(map)) != kOpen) {
        show(locks, true);
        return;
    }
    // The overlay goes up before the switch is requested, so the failure branch can take it down.
    // Map 3 asks for "harita3".
    show(loading, true);
    // A map that cannot be loaded takes the overlay away again; the game says why on screen.
    if (!switchSceneWhenLoaded(world(), "harita" + std::to_string(map))) show(loading, false);
}

void mapkontrol::sehiriki() {
    choose(2);
}
void mapkontrol::sehiruc() {
    choose(3);
}
void mapkontrol::sehirdort() {
    choose(4);
}
void mapkontrol::sehirbes() {
    choose(5);
}

void mapkontrol::ikitest() {
    host::PrefStore& prefs = world().services().prefs();
    prefs.setInt(host::keys::sehir(2), kOpen);
    prefs.flush();
}

}  // namespace game
