/*
 * Start notes the world's clock and each update shows the difference, so the clock need not begin
 * at zero.
 */
#include "missions/Timer.h"

#include <cmath>
#include <cstdio>

#include "host/Time.h"
#include "host/World.h"
#include "host/ui/Label.h"

namespace game {

void Timer::start() {
    startTime_ = world().time().time();
}

void Timer::update() {
    if (timerLabel) timerLabel->text = format(world().time().time() - startTime_);
}

std::string Timer::format(double seconds) {
    // For 125.25 seconds: 2 minutes, 5 whole seconds, 12525 mod 100 = 25 hundredths, giving "02 :
    // 05 : 25". Minutes are not wrapped into hours, so 3600 seconds shows 60.
    const long long minutes = static_cast<long long>(std::floor(seconds / 60));
    const long long wholeSeconds = static_cast<long long>(std::floor(std::fmod(seconds, 60.0)));
    const long long hundredths = static_cast<long long>(std::floor(std::fmod(seconds * 100, 100.0)));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld : %02lld : %02lld", minutes, wholeSeconds, hundredths);
    return buffer;
}

}  // namespace game
