/*
 * The two seconds count from awake; showing the notice again later does not start another wait.
 */
#include "missions/kapatkaza.h"

#include "host/Object.h"

namespace game {

void kapatkaza::awake() {
    startSequence(hideLater(), "hideLater");
}

host::Sequence kapatkaza::hideLater() {
    co_await host::wait::seconds(kDelay);
    if (kazas) kazas->setActive(false);
}

}  // namespace game
