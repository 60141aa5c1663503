#include "platform/audio/AudioOutput.h"

#include <SDL2/SDL.h>

#include "host/Engine.h"
#include "host/audio/AudioSystem.h"

namespace platform {

namespace {

constexpr int kPreferredRate = 48000;
// About 21 ms at 48 kHz: short enough that the horn answers the button at once.
constexpr int kBufferFrames = 1024;

}  // namespace

AudioOutput::~AudioOutput() {
    close();
}

bool AudioOutput::open(host::Engine& engine, std::string& error) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio did not start: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kPreferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = kBufferFrames;
    want.callback = &AudioOutput::fill;
    want.userdata = this;
    SDL_AudioSpec got{};
    // Format and channel count stay as asked (SDL converts if the device differs); the rate
    // and buffer size may follow the device, and the mixer resamples to that rate.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        error = std::string("the sound device did not open: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    engine_ = &engine;
    mixer_.clear();
    mixer_.setOutputRate(got.freq);
    device_ = device;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::update() {
    if (!device_ || !engine_ || !engine_->audio) return;
    mixer_.sync(*engine_->audio);
}

void AudioOutput::close() {
    if (!device_) return;
    // Closing waits for a callback that is under way, so nothing reads the clips after this.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    engine_ = nullptr;
    mixer_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::fill(void* self, std::uint8_t* stream, int bytes) {
    auto* output = static_cast<AudioOutput*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float) * Mixer::kChannels);
    output->mixer_.mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace platform
