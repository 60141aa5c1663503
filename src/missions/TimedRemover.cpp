/*
 * At most one wait is pending: Restart stops the sequence whose id running_ holds before storing
 * the next, and zero means none.
 */
#include "missions/TimedRemover.h"

#include "host/Object.h"
#include "host/World.h"

namespace game {

void TimedRemover::start() { Restart(); }

void TimedRemover::Restart() {
    if (running_) stopSequence(running_);
    running_ = startSequence(removeLater(delay));
}

host::Sequence TimedRemover::removeLater(float seconds) {
    co_await host::wait::seconds(seconds);
    // Cleared once the wait ends, so a hidden object's later Restart does not stop a finished
    // sequence.
    running_ = 0;
    if (hideOnly)
        object().setActive(false);
    else
        world().destroy(&object());
}

}  // namespace game
