#pragma once
// Plays or silences the scene's ambient sound when the scene starts, as the player chose.
#include "host/Component.h"

namespace host {
class AudioSource;
}

namespace game {

class SettingsLoader : public host::Component {
    HOST_COMPONENT(SettingsLoader)
public:
    host::AudioSource* AmbiantSound = nullptr;

    void start() override;
};

}  // namespace game
