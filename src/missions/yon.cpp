/*
 * Each entry of a body tagged "Player" plays the prompt, so a second pass repeats it.
 */
#include "missions/yon.h"

#include "host/Object.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Collider.h"

namespace game {

void yon::onTriggerEnter(host::Collider& other) {
    if (other.object().compareTag("Player") && navi) navi->Play();
}

}  // namespace game
