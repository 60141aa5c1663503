/*
 * On start, switches off every assigned object and then switches them all on in a second pass over
 * the same list.
 */
#include "economy/benzinaktif.h"

#include "host/Object.h"

namespace game {

void benzinaktif::start() {
    host::Object* const points[] = {bir,    iki,     uc,      dort,  bes,      alti,     yedi,   sekiz,
                                    dokuz,  on,      onbir,   oniki, onuc,     ondort,   onbes,  onalti,
                                    onyedi, onsekiz, ondokuz, yirmi, yirmibir, yirmiiki, yirmiuc};
    for (host::Object* p : points)
        if (p) p->setActive(false);
    // A separate loop, so no point comes back on while a later one is still to be switched off.
    // Points that were inactive before start end up active too.
    for (host::Object* p : points)
        if (p) p->setActive(true);
}

}  // namespace game
