/*
 * Collects the tagged pieces once in awake, and ac and kapat switch that same list; dur and devam
 * set the time scale.
 */
#include "menus/maps.h"

#include "host/World.h"
#include "menus/SceneSwitch.h"

namespace game {

void maps::awake() {
    W1P = world().findAllWithTag(kTag);
}

void maps::ac() {
    for (host::Object* piece : W1P) show(piece, true);
}

void maps::kapat() {
    for (host::Object* piece : W1P) show(piece, false);
}

void maps::dur() {
    world().time().setTimeScale(0);
}

void maps::devam() {
    world().time().setTimeScale(1);
}

}  // namespace game
