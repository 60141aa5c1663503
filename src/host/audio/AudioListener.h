#pragma once
// Marks the object the player hears from (usually the main camera); the mixer places
// 3D sounds relative to its position and facing.
#include "host/Component.h"

namespace host {

class AudioListener : public Component {
    HOST_COMPONENT(AudioListener)
public:
    // The first switched-on listener on a shown object, in scene order (nullptr when none).
    static AudioListener* find(const World& world);
};

}  // namespace host
