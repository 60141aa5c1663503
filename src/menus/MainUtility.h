#pragma once
// The main menu's utility component: fixes the display set-up when the menu opens and seeds
// the saved game on the first run.
#include "host/Component.h"

namespace game {

class MainUtility : public host::Component {
    HOST_COMPONENT(MainUtility)
public:
    void awake() override;
};

}  // namespace game
