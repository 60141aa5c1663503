/*
 * Switches a vehicle's part objects on and off, showing at scene start the item stored for each
 * component's carID and kind.
 */
#include "garage/PartFitting.h"

#include <cstddef>

#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"

namespace game {

void showExclusive(const std::vector<host::Object*>& items, int id, bool state) {
    for (host::Object* o : items)
        if (o) o->setActive(false);
    // An id outside the list leaves everything hidden.
    if (id < 0 || static_cast<std::size_t>(id) >= items.size()) return;
    if (host::Object* o = items[static_cast<std::size_t>(id)]) o->setActive(state);
}

void SinglePartFitting::start() {
    show(world().services().prefs().getInt(host::keys::partFitted(carID, kind())), true);
}

template <int N>
void SetPartFitting<N>::SetRing(int id, bool state) {
    if (id < 0 || id >= N) return;
    for (host::Object* o : sets[static_cast<std::size_t>(id)])
        if (o) o->setActive(state);
}

template <int N>
void SetPartFitting<N>::start() {
    // SetRing leaves other sets alone, so all are hidden first.
    for (int k = 0; k < N; ++k) SetRing(k, false);
    SetRing(world().services().prefs().getInt(host::keys::partFitted(carID, kind())), true);
}

// The template bodies live here, so a class using another N needs its own line or linking fails.
template class SetPartFitting<11>;
template class SetPartFitting<14>;

}  // namespace game
