/*
 * Rewrites the source's volume each update, overriding values set elsewhere in between.
 */
#include "settings/ayar.h"

#include "host/audio/AudioSource.h"

namespace game {

void ayar::update() {
    if (muzik) muzik->volume = musicvolume;
}

}  // namespace game
