#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "host/Math.h"
#include "host/Object.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioListener.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"

namespace platform {

namespace {

// Volume changes are eased over about this long, so the engine's throttle does not click.
constexpr float kEaseSeconds = 0.005f;
// The model's playhead may stray this far from where its own frame step puts it before the
// mixer takes it for a seek; float rounding over a frame is far below it.
constexpr float kSeekTolerance = 0.05f;

std::size_t clipFrames(const host::AudioClip& clip) {
    return clip.samples.size() / static_cast<std::size_t>(std::max(clip.channels, 1));
}

float rolloff(float d, float minDistance, float maxDistance) {
    const float lo = std::max(minDistance, 0.001f);
    const float hi = std::max(maxDistance, lo);
    return lo / std::clamp(d, lo, hi);
}

// How far the model's playhead `t` is from `expected`, the short way round for a loop.
float playheadGap(float t, float expected, float length, bool loop) {
    if (!loop || length <= 0) return std::fabs(t - expected);
    const float d = std::fabs(host::repeat(t, length) - host::repeat(expected, length));
    return std::min(d, length - d);
}

// Odd numbers from a scene (a NaN pitch, an endless volume) must not reach the output.
float finiteOr(float x, float fallback) { return std::isfinite(x) ? x : fallback; }

}  // namespace

Mixer::Mixer(int outputRate) {
    voices_.reserve(kMaxVoices);
    setOutputRate(outputRate);
}

void Mixer::setOutputRate(int rate) {
    std::lock_guard<std::mutex> lock(mutex_);
    rate_ = rate > 0 ? rate : 48000;
    ease_ = 1.0f - std::exp(-1.0f / (kEaseSeconds * static_cast<float>(rate_)));
}

void Mixer::sync(const host::AudioSystem& audio) {
    // Everything that allocates or walks the scene happens before the lock.
    std::vector<host::AudioVoice> wanted = audio.voices();
    const host::Time& time = audio.world().time();
    const float frameTime = time.unscaledDeltaTime();
    const host::AudioListener* listener = audio.listener();
    const host::Vec3 ear = listener ? listener->object().position() : host::Vec3{};
    for (host::AudioVoice& w : wanted) {
        if (listener && w.spatialBlend > 0) {
            const float far = rolloff(host::distance(w.position, ear), w.minDistance, w.maxDistance);
            w.gain *= (1 - w.spatialBlend) + w.spatialBlend * far;
        }
        w.time = finiteOr(w.time, 0);
        w.pitch = finiteOr(w.pitch, 0);
        w.gain = std::max(finiteOr(w.gain, 0), 0.0f);
    }

    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) v.seen = false;
    for (const host::AudioVoice& w : wanted) {
        if (!w.clip || !w.clip->hasSamples()) continue;
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
            return !v.seen && v.source == w.source && v.clip == w.clip && v.oneShot == w.oneShot &&
                   v.startFrame == w.startFrame;
        });
        const double frames = static_cast<double>(clipFrames(*w.clip));
        const double rate = static_cast<double>(w.clip->sampleRate);
        if (it == voices_.end()) {
            if (voices_.size() >= static_cast<std::size_t>(kMaxVoices)) continue;
            Voice v;
            v.source = w.source;
            v.clip = w.clip;
            v.oneShot = w.oneShot;
            v.startFrame = w.startFrame;
            v.position = std::clamp(static_cast<double>(w.time) * rate, 0.0, frames);
            v.done = !w.loop && v.position >= frames;
            v.gain = v.currentGain = w.gain;
            v.pitch = w.pitch;
            v.loop = w.loop;
            v.modelTime = w.time;
            v.modelPitch = w.pitch;
            v.seen = true;
            voices_.push_back(v);
            continue;
        }
        Voice& v = *it;
        v.seen = true;
        // The model moved its playhead by frame time times the pitch it had then (the old
        // or the new one, depending on who changed it first); anything else is a seek.
        const float length = w.clip->length;
        const float held = playheadGap(w.time, v.modelTime, length, w.loop);
        const float byOld = playheadGap(w.time, v.modelTime + frameTime * std::max(v.modelPitch, 0.0f), length, w.loop);
        const float byNew = playheadGap(w.time, v.modelTime + frameTime * std::max(w.pitch, 0.0f), length, w.loop);
        if (std::min({held, byOld, byNew}) > kSeekTolerance) {
            v.position = std::clamp(static_cast<double>(w.time) * rate, 0.0, frames);
            v.done = !w.loop && v.position >= frames;
        }
        v.modelTime = w.time;
        v.modelPitch = w.pitch;
        v.pitch = w.pitch;
        v.gain = w.gain;
        v.loop = w.loop;
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.seen; });
}

void Mixer::mixVoice(Voice& v, float* out, int frames, int rate, float ease) {
    const host::AudioClip& clip = *v.clip;
    const std::size_t channels = static_cast<std::size_t>(std::max(clip.channels, 1));
    const std::size_t count = clipFrames(clip);
    // A held playhead (pitch 0 or below) is silent rather than a flat offset.
    if (count == 0 || v.pitch <= 0) {
        v.done = v.done || count == 0;
        return;
    }
    const float* data = clip.samples.data();
    const std::size_t right = channels > 1 ? 1 : 0;
    const double step = static_cast<double>(clip.sampleRate) * v.pitch / rate;
    const double end = static_cast<double>(count);
    double pos = v.position;
    float gain = v.currentGain;
    for (int i = 0; i < frames; ++i) {
        const std::size_t i0 = std::min(static_cast<std::size_t>(pos), count - 1);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        // Past the last frame a loop reads its first one; a one-shot fades into silence.
        const std::size_t i1 = i0 + 1 < count ? i0 + 1 : (v.loop ? 0 : count);
        const float* a = data + i0 * channels;
        const float l1 = i1 < count ? data[i1 * channels] : 0.0f;
        const float r1 = i1 < count ? data[i1 * channels + right] : 0.0f;
        gain += (v.gain - gain) * ease;
        out[2 * i] += gain * (a[0] + (l1 - a[0]) * frac);
        out[2 * i + 1] += gain * (a[right] + (r1 - a[right]) * frac);
        pos += step;
        if (pos >= end) {
            if (!v.loop) {
                v.done = true;
                break;
            }
            pos = std::fmod(pos, end);
        }
    }
    v.position = pos;
    v.currentGain = gain;
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.0f);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Voice& v : voices_)
            if (!v.done) mixVoice(v, out, frames, rate_, ease_);
    }
    for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

int Mixer::soundingVoices() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.done; }));
}

void Mixer::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.clear();
}

}  // namespace platform
