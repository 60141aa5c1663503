#pragma once
// The start menu's scene-switch buttons: show the loading overlay and switch at once, or quit.
#include <string>

#include "host/Component.h"

namespace game {

class MainMenu : public host::Component {
    HOST_COMPONENT(MainMenu)
public:
    host::Object* Loading = nullptr;  // loading overlay shown before a switch

    void LoadLevel(const std::string& name);
    void Exit();
};

}  // namespace game
