#pragma once
// The statistics panel: levels passed and failed, the levels open on the map being played,
// collisions, the mission reward total and the experience bar, read from the saved game
// whenever the panel comes into view.
#include "host/Component.h"

namespace host {
class Label;
class Slider;
}  // namespace host

namespace game {

class Statistics : public host::Component {
    HOST_COMPONENT(Statistics)
public:
    host::Label* TotalPassed = nullptr;
    host::Label* TotalFailed = nullptr;
    host::Label* PassedLevels = nullptr;  // the levels open on this map
    host::Label* TotalCollisions = nullptr;
    host::Label* TotalScores = nullptr;  // "Coins" followed by " $"
    host::Label* levelXpTXT = nullptr;
    host::Slider* levelXP = nullptr;  // experience bar

    void start() override;
    void lateUpdate() override;
    // Reads the saved counters into the panel.
    void LoadState();

private:
    bool inView() const;

    bool inView_ = false;
};

}  // namespace game
