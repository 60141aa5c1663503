/*
 * Scans the world afresh on each call, so switching listeners needs no notification.
 */
#include "host/audio/AudioListener.h"

#include "host/World.h"

namespace host {

AudioListener* AudioListener::find(const World& world) {
    for (AudioListener* l : world.findAll<AudioListener>())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace host
