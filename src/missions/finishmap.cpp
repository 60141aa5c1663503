/*
 * The pieces are gathered once, at start, and both switches work on that list, so an object tagged
 * later is not affected.
 */
#include "missions/finishmap.h"

#include "host/Object.h"
#include "host/World.h"

namespace game {

void finishmap::start() {
    W1P = world().findAllWithTag("rawmap");
    showAll(false);
}

void finishmap::kapat() {
    showAll(false);
}
void finishmap::ac() {
    showAll(true);
}

void finishmap::showAll(bool shown) {
    for (host::Object* piece : W1P)
        if (piece) piece->setActive(shown);
}

}  // namespace game
