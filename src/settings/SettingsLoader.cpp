/*
 * Reads the stored choice once at start; a value other than Settings::kOn stops the source, and
 * without a source nothing happens.
 */
#include "settings/SettingsLoader.h"

#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"
#include "settings/Settings.h"

namespace game {

void SettingsLoader::start() {
    if (!AmbiantSound) return;
    if (world().services().prefs().getInt(host::keys::kAmbientSound) == Settings::kOn)
        AmbiantSound->Play();
    else
        AmbiantSound->Stop();
}

}  // namespace game
