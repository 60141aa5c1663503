#pragma once
// Removes its object a while after the level starts: skid marks, debris, a short notice.
// With `hideOnly` the object is hidden instead of destroyed.
#include "host/Component.h"

namespace game {

class TimedRemover : public host::Component {
    HOST_COMPONENT(TimedRemover)
public:
    float delay = 3;
    bool hideOnly = false;

    void start() override;
    // Starts the wait again from now.
    void Restart();

private:
    host::Sequence removeLater(float seconds);
    host::SequenceId running_ = 0;
};

}  // namespace game
