#pragma once
// A level clock kept beside the mission manager on its object: counts minutes and seconds down
// every frame, shows them without leading zeros ("3:7"), and ends the level through the
// manager when both reach zero.
#include "host/Component.h"

namespace host {
class Label;
}

namespace game {

class TimeDown : public host::Component {
    HOST_COMPONENT(TimeDown)
public:
    host::Label* _text = nullptr;
    float seconds = 59;
    float minutes = 0;

    void update() override;

private:
    bool stopped_ = false;
};

}  // namespace game
