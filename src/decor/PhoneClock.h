#pragma once
// A phone-style clock in a corner of the screen: the local time as "HH:MM" (24 hours),
// read from the host's clock and rewritten when the minute turns.
#include <string>

#include "host/Component.h"

namespace host {
class Label;
}

namespace game {

class PhoneClock : public host::Component {
    HOST_COMPONENT(PhoneClock)
public:
    host::Label* label = nullptr;  // where the time shows; the Label on this object when unset

    void start() override;
    void update() override;

    // "HH:MM" for a time of day.
    static std::string format(int hour, int minute);

private:
    void refresh();
    int shownMinute_ = -1;  // minute of the day now on the label
};

}  // namespace game
