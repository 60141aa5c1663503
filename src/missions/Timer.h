#pragma once
// An elapsed-time label: game time since the level started as minutes, seconds and
// hundredths ("01 : 15 : 50").
#include <string>

#include "host/Component.h"

namespace host {
class Label;
}

namespace game {

class Timer : public host::Component {
    HOST_COMPONENT(Timer)
public:
    host::Label* timerLabel = nullptr;

    void start() override;
    void update() override;

    // The label text for `seconds` elapsed.
    static std::string format(double seconds);

private:
    double startTime_ = 0;
};

}  // namespace game
