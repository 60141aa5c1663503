#pragma once
// Turns what the engine's sound model says is playing into interleaved stereo float frames.
// sync() runs on the main thread once a frame and brings the voices in line with the model;
// mix() runs on the audio thread and plays them on from where they are.
//
// Each sounding clip of the model (a source's main clip or one of its one-shots) becomes a
// voice with its own playhead, pitch (by resampling with linear interpolation), gain and loop
// flag. A voice starts where the model's playhead is, then runs on the output's clock; it
// jumps to the model's position only when the model seeks. A voice that is not looping falls
// silent at the end of its clip, and a voice the model no longer lists (stopped, paused,
// switched off, the whole sound paused) is dropped at the next sync.
//
// Placement is kept simple: every voice sounds in the middle. A source with a spatial blend
// above 0 is quieter with its distance from the listener (full volume up to its minimum
// distance, then minDistance / distance, falling no further past its maximum distance),
// blended with its plain volume by the spatial blend.
//
// The clips are read by pointer while they sound: they must stay put (the assets own them)
// until the mixer has dropped them or stopped being called.
#include <cstdint>
#include <mutex>
#include <vector>

namespace host {
class AudioSource;
class AudioSystem;
struct AudioClip;
}  // namespace host

namespace platform {

class Mixer {
public:
    static constexpr int kChannels = 2;
    // Starts beyond this many sounding voices are not heard (mix() never allocates).
    static constexpr int kMaxVoices = 64;

    explicit Mixer(int outputRate = 48000);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Frames a second of the output; set it before mixing starts.
    void setOutputRate(int rate);
    int outputRate() const { return rate_; }

    // Main thread, once a frame after the engine's frame.
    void sync(const host::AudioSystem& audio);
    // Audio thread: writes `frames` stereo frames (2 * frames floats), each in [-1, 1].
    void mix(float* out, int frames);

    // Voices that still sound (a one-shot past its end no longer counts).
    int soundingVoices() const;
    // Drops every voice at once.
    void clear();

private:
    struct Voice {
        const host::AudioSource* source = nullptr;
        const host::AudioClip* clip = nullptr;
        bool oneShot = false;
        std::uint64_t startFrame = 0;
        double position = 0;  // in clip frames
        float pitch = 1;
        float gain = 1;         // wanted
        float currentGain = 1;  // heard, eased toward `gain` so volume changes do not click
        bool loop = false;
        bool done = false;  // ran out; kept until the model lets it go too
        float modelTime = 0;
        float modelPitch = 1;
        bool seen = false;
    };
    static void mixVoice(Voice& v, float* out, int frames, int rate, float ease);

    int rate_ = 48000;
    float ease_ = 0;  // per-frame gain easing factor
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;  // capacity kMaxVoices, guarded by mutex_
};

}  // namespace platform
