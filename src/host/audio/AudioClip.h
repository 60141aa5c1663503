#pragma once
// A sound clip asset: its name, length and format, and the PCM samples once the synthesiser
// has made them. Scene files refer to clips as "clip:NAME".
#include <memory>
#include <string>
#include <vector>

#include "host/Assets.h"

namespace host {

struct AudioClip {
    static constexpr const char* kAssetKind = "clip";

    AudioClip() = default;
    AudioClip(std::string name, float length, int sampleRate = 44100, int channels = 1);

    std::string name;
    float length = 0;  // seconds
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1; empty until synthesised

    bool hasSamples() const { return !samples.empty(); }
    // Takes interleaved samples; the length follows from their count.
    void setSamples(std::vector<float> interleaved, int rate, int channelCount);
};

HOST_ASSET_FIELD(AudioClip, "clip")

// Registers the clip under kind "clip" by its name.
AudioClip* addClip(Assets& assets, std::shared_ptr<AudioClip> clip);

}  // namespace host
