/*
 * Binds string names to the sound components' members, so that code holding a registry can reach
 * them without naming the C++ types.
 */
#include "host/audio/AudioRegistration.h"

#include "host/Registry.h"
#include "host/audio/AudioListener.h"
#include "host/audio/AudioSource.h"

namespace host {

void registerAudio(Registry& registry) {
    // `time` is a property because it lives in private playback state: writes go through setTime,
    // which clamps them and ignores them while no main clip is active.
    registry.add<AudioSource>()
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .property<float>(
            "time", [](const AudioSource& s) { return s.time(); },
            [](AudioSource& s, const float& t) { s.setTime(t); })
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .op("Pause", &AudioSource::Pause)
        .op("UnPause", &AudioSource::UnPause);
    registry.add<AudioListener>();
}

}  // namespace host
