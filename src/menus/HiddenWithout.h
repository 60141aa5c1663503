#pragma once
// Hides its object (a menu button) on start where what it needs is not there: the game's
// power to close itself (a browser page cannot close its own tab), or a setting of the game
// (the store address "Rate us" opens).
#include <string>

#include "host/Component.h"

namespace game {

class HiddenWithout : public host::Component {
    HOST_COMPONENT(HiddenWithout)
public:
    bool quit = false;    // hidden where the game cannot quit
    std::string setting;  // hidden when this setting is empty or absent ("" needs none)

    void start() override;
};

}  // namespace game
