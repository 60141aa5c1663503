#pragma once
// The game's sound in the browser: a Web Audio script node that pulls stereo frames from the
// same Mixer the desktop plays through. Browsers keep audio suspended until the player
// touches the page, so the context is resumed on the first tap, click or key; until then
// the game goes on silent. Close it before the engine it plays is destroyed.
#include <string>

#include "platform/audio/Mixer.h"

namespace host {
class Engine;
}

namespace platform {

class WebAudioOutput {
public:
    static constexpr int kBufferFrames = 2048;

    WebAudioOutput() = default;
    ~WebAudioOutput();
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    // False with the reason when the browser has no Web Audio.
    bool open(host::Engine& engine, std::string& error);
    // Once a frame after the engine's frame.
    void update();
    void close();
    // The game stopped (the page hidden, the phone upright): the browser's audio is suspended
    // until it goes on, and comes back only if it was playing or the player has touched the page.
    void setStopped(bool stopped);
    bool isOpen() const { return open_; }
    Mixer& mixer() { return mixer_; }

    // The page's audio callback: `frames` stereo frames into the shared buffer, which it
    // returns.
    float* fill(int frames);

private:
    host::Engine* engine_ = nullptr;
    Mixer mixer_;
    float buffer_[kBufferFrames * Mixer::kChannels] = {};
    bool open_ = false;
};

}  // namespace platform
