/*
 * Builds clips, derives their length from the sample count, and hands them to the asset store.
 */
#include "host/audio/AudioClip.h"

namespace host {

AudioClip::AudioClip(std::string name_, float length_, int sampleRate_, int channels_)
    : name(std::move(name_)), length(length_), sampleRate(sampleRate_), channels(channels_) {}

void AudioClip::setSamples(std::vector<float> interleaved, int rate, int channelCount) {
    samples = std::move(interleaved);
    sampleRate = rate > 0 ? rate : 44100;
    channels = channelCount > 0 ? channelCount : 1;
    // Integer division drops an incomplete last frame: 5 samples in 2 channels count as 2 frames.
    length = static_cast<float>(static_cast<double>(samples.size() / static_cast<std::size_t>(channels)) /
                                sampleRate);
}

AudioClip* addClip(Assets& assets, std::shared_ptr<AudioClip> clip) {
    // Copied first, because the move below may empty `clip`.
    std::string name = clip->name;
    return assets.add<AudioClip>(AudioClip::kAssetKind, name, std::move(clip));
}

}  // namespace host
