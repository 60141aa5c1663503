#include "missions/TimeDown.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/Math.h"
#include "host/Object.h"
#include "host/Value.h"
#include "host/World.h"
#include "host/ui/Label.h"
#include "missions/ParkingManager.h"

namespace game {

void TimeDown::update() {
    // The level has ended: the failure is counted once.
    if (stopped_) return;
    if (seconds <= 0) {
        seconds = 59;
        if (minutes >= 1) {
            // The text keeps its old value for this one frame.
            minutes -= 1;
        } else {
            seconds = 0;
            minutes = 0;
            if (_text) _text->text = "0:00";
        }
    } else {
        seconds -= world().time().deltaTime();
        if (_text)
            _text->text =
                // Seconds just below zero before a minute rolls over show as 0, not -1.
                host::floatText(minutes) + ":" +
                std::to_string(host::saturatedInt(std::floor(std::max(seconds, 0.0f))));
    }
    if (minutes <= 0 && seconds <= 0) {
        stopped_ = true;
        // A manager on its way out (the fifth accident) has already ended the level.
        auto* manager = object().get<ParkingManager>();
        if (manager && !manager->destroyed()) manager->TimeFailed();
    }
}

}  // namespace game
