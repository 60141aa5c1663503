#pragma once
// The game's sound on the speakers: an SDL audio device whose callback pulls frames from a
// Mixer that follows the engine's sound model. When the device cannot be opened the game
// goes on silent. Close it (or let it go) before the engine it plays is destroyed.
#include <cstdint>
#include <string>

#include "platform/audio/Mixer.h"

namespace host {
class Engine;
}

namespace platform {

class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default output device (stereo float at 48 kHz, or the rate the device
    // prefers) and starts it. False with the reason when there is no sound to be had.
    bool open(host::Engine& engine, std::string& error);
    // Main thread, once a frame after the engine's frame.
    void update();
    void close();

    bool isOpen() const { return device_ != 0; }
    // Output rate of the open device (frames a second).
    int sampleRate() const { return mixer_.outputRate(); }
    Mixer& mixer() { return mixer_; }

private:
    static void fill(void* self, std::uint8_t* stream, int bytes);

    host::Engine* engine_ = nullptr;
    Mixer mixer_;
    std::uint32_t device_ = 0;
};

}  // namespace platform
