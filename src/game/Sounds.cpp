/*
 * Synthesises the game's clips as mono float samples at kSoundRate and registers them by name.
 * Each builder returns a fresh buffer, written sample by sample, mixed from tone calls that add
 * onto what is already there, or both. add then scales down a buffer that is too loud and moves it
 * into a clip.
 */
#include "game/Sounds.h"

#include <cmath>
#include <vector>

#include "host/audio/AudioClip.h"

namespace game {

namespace {

constexpr float kTau = 6.2831853f;

using Samples = std::vector<float>;

Samples silence(float seconds) { return Samples(static_cast<std::size_t>(seconds * kSoundRate), 0.0f); }

// Adds a tone with a short attack and an exponential fade, starting at `at` seconds.
void tone(Samples& s, float at, float seconds, float freq, float gain, float decay = 4.0f, int harmonics = 1) {
    const std::size_t start = static_cast<std::size_t>(at * kSoundRate);
    const std::size_t count = static_cast<std::size_t>(seconds * kSoundRate);
    // Grows the buffer when the tone runs past its end, so jingle and chime can start from an
    // empty one.
    if (s.size() < start + count) s.resize(start + count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kSoundRate;
        // Rising from zero over 10 ms keeps the tone from starting with a click.
        const float attack = std::fmin(1.0f, t / 0.01f);
        // With the default decay of 4 the level is down to about 37% after 0.25 s.
        const float env = attack * std::exp(-decay * t);
        float v = 0;
        for (int h = 1; h <= harmonics; ++h) v += std::sin(kTau * freq * h * t) / static_cast<float>(h);
        s[start + i] += gain * env * v;
    }
}

// One factor scales the whole clip, which keeps the waveform's shape where cutting the peaks would
// distort it. A peak of 1.9 halves every sample; a clip peaking at 0.95 or less is left as it is.
void limit(Samples& s) {
    float peak = 0;
    for (float v : s) peak = std::fmax(peak, std::fabs(v));
    if (peak > 0.95f)
        for (float& v : s) v *= 0.95f / peak;
}

void add(host::Assets& assets, const char* name, Samples samples) {
    limit(samples);
    auto clip = std::make_shared<host::AudioClip>();
    clip->name = name;
    clip->setSamples(std::move(samples), kSoundRate, 1);
    host::addClip(assets, clip);
}

// One second of a diesel idle that loops without a click: every partial completes whole
// cycles in the clip, and pitch-shifting the source raises the revs.
Samples engineLoop() {
    Samples s = silence(1.0f);
    const float partials[][2] = {{40, 0.5f}, {80, 0.3f}, {120, 0.2f}, {160, 0.12f}, {240, 0.06f}};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSoundRate;
        float v = 0;
        for (auto& p : partials) v += p[1] * std::sin(kTau * p[0] * t);
        // The firing of the cylinders: a throb at 20 Hz.
        v *= 0.75f + 0.25f * std::sin(kTau * 20 * t);
        // The weights sum to 1.18 and the throb peaks at 1, so the output stays within 0.71 and
        // limit leaves this clip alone.
        s[i] = 0.6f * v;
    }
    return s;
}

Samples horn() {
    Samples s = silence(0.8f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSoundRate;
        // Fades in over 20 ms and out over the last 50 ms, so neither end clicks.
        const float env = std::fmin(1.0f, t / 0.02f) * std::fmin(1.0f, (0.8f - t) / 0.05f);
        float v = 0;
        for (int h = 1; h <= 6; ++h) v += (std::sin(kTau * 350 * h * t) + std::sin(kTau * 440 * h * t)) / h;
        s[i] = 0.25f * env * v;
    }
    return s;
}

Samples alarm() {
    // Two tones in turn, twice a second: a car alarm.
    Samples s = silence(2.0f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSoundRate;
        // Each tone fills its quarter second with whole cycles, 220 and 165, so the pitch changes
        // on a cycle boundary.
        const float f = std::fmod(t, 0.5f) < 0.25f ? 880.0f : 660.0f;
        // A square wave at plus or minus 0.2.
        s[i] = 0.4f * (std::sin(kTau * f * t) > 0 ? 1.0f : -1.0f) * 0.5f;
    }
    return s;
}

Samples cash() {
    Samples s = silence(0.7f);
    tone(s, 0.0f, 0.05f, 2000, 0.3f, 40, 1);  // the drawer's click
    tone(s, 0.06f, 0.6f, 2637, 0.5f, 6, 3);   // the bell
    tone(s, 0.06f, 0.6f, 3520, 0.3f, 7, 2);
    return s;
}

Samples door() {
    Samples s = silence(0.4f);
    tone(s, 0.0f, 0.4f, 90, 0.8f, 12, 4);
    tone(s, 0.0f, 0.1f, 600, 0.3f, 40, 2);
    return s;
}

Samples hydraulic() {
    // A whine that loops: whole cycles of every partial in half a second.
    Samples s = silence(0.5f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSoundRate;
        // The partials complete 210, 420 and 630 cycles in the clip; a frequency that gave a
        // fraction of a cycle would make the loop jump.
        s[i] = 0.3f * std::sin(kTau * 420 * t) + 0.15f * std::sin(kTau * 840 * t) + 0.1f * std::sin(kTau * 1260 * t);
    }
    return s;
}

Samples jingle(const float* notes, int count, float step) {
    Samples s;
    // Each note lasts three steps and rings under the next two. Four notes at 0.15 s start the
    // last at 0.45 s, and the clip ends at 0.9 s.
    for (int i = 0; i < count; ++i) tone(s, i * step, step * 3, notes[i], 0.4f, 3, 3);
    return s;
}

Samples crash() {
    Samples s = silence(0.6f);
    std::uint32_t noise = 12345;  // a fixed pattern: the same crash every time
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The generator relies on unsigned arithmetic wrapping at 32 bits.
        noise = noise * 1664525u + 1013904223u;
        const float t = static_cast<float>(i) / kSoundRate;
        // The upper 24 bits, 0 to 16777215, map to the range from -1 to just under 1.
        const float n = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
        s[i] = 0.7f * n * std::exp(-8 * t);
    }
    tone(s, 0, 0.6f, 60, 0.6f, 10, 3);
    return s;
}

Samples click() {
    Samples s = silence(0.05f);
    tone(s, 0, 0.05f, 1800, 0.5f, 80, 1);
    return s;
}

Samples chime() {
    Samples s;
    tone(s, 0.0f, 0.5f, 784, 0.4f, 5, 2);
    // Starts while the first note still sounds and stretches the clip to 0.95 s.
    tone(s, 0.25f, 0.7f, 1047, 0.4f, 4, 2);
    return s;
}

}  // namespace

void addSounds(host::Assets& assets) {
    static const float success[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    static const float lost[] = {392.0f, 349.23f, 311.13f, 261.63f};
    add(assets, "engine", engineLoop());
    add(assets, "horn", horn());
    add(assets, "alarm", alarm());
    add(assets, "cash", cash());
    add(assets, "door", door());
    add(assets, "hydraulic", hydraulic());
    // jingle receives a bare pointer, so the count must match the array's length.
    add(assets, "success", jingle(success, 4, 0.15f));
    add(assets, "lost", jingle(lost, 4, 0.25f));
    add(assets, "crash", crash());
    add(assets, "click", click());
    add(assets, "chime", chime());
}

}  // namespace game
