/*
 * Keeps the list of holds that stops play, each a pair of holder and reason, so play resumes only
 * once the last pair is gone.
 */
#include "host/Time.h"

#include <algorithm>

namespace host {

void Time::holdPlay(const void* holder, const std::string& reason, bool held) {
    const auto same = [&](const Hold& h) { return h.holder == holder && h.reason == reason; };
    const bool holding = std::any_of(holds_.begin(), holds_.end(), same);
    if (held && !holding) holds_.push_back({holder, reason});
    // Releasing a pair that isn't held changes nothing.
    if (!held && holding) std::erase_if(holds_, same);
}

bool Time::playHeldBesides(const std::string& reason) const {
    // With "advert" and "menu" held, asking about "advert" gives true.
    return std::any_of(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.reason != reason; });
}

void Time::releasePlay(const void* holder) {
    std::erase_if(holds_, [holder](const Hold& h) { return h.holder == holder; });
}

std::vector<std::string> Time::playHolds() const {
    std::vector<std::string> out;
    out.reserve(holds_.size());
    // A reason shared by two holders is listed twice.
    for (const Hold& h : holds_) out.push_back(h.reason);
    return out;
}

}  // namespace host
