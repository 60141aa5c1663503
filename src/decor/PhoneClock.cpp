#include "decor/PhoneClock.h"

#include <cstdio>

#include "host/Object.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/ui/Label.h"

namespace game {

std::string PhoneClock::format(int hour, int minute) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", ((hour % 24) + 24) % 24, ((minute % 60) + 60) % 60);
    return text;
}

void PhoneClock::start() {
    if (!label) label = object().get<host::Label>();
    refresh();
}

// The clock is looked at every frame (a cheap read) so that a paused game, a changed time
// zone or a clock set forward still shows the right minute on the next frame.
void PhoneClock::update() {
    refresh();
}

void PhoneClock::refresh() {
    if (!label) return;
    const host::DateTime now = world().services().clock().localNow();
    const int minuteOfDay = now.hour * 60 + now.minute;
    if (minuteOfDay == shownMinute_ && !label->text.empty()) return;
    shownMinute_ = minuteOfDay;
    label->setText(format(now.hour, now.minute));
}

}  // namespace game
