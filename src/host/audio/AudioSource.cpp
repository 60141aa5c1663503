/*
 * Runs the playback state of one source: a main slot, a list of one-shots and a pause flag shared
 * by both. The transport calls change that state and report each change through record, which
 * fills an event from the source's current settings. Each update then moves the active playbacks
 * on and retires those that have run out.
 */
#include "host/audio/AudioSource.h"

#include <algorithm>

#include "host/Log.h"
#include "host/Object.h"
#include "host/World.h"

namespace host {

AudioSystem* AudioSource::audio() const {
    return world().system<AudioSystem>();
}

void AudioSource::record(SoundEvent::Kind kind, const Playback& p) {
    AudioSystem* sys = audio();
    // Playback works without an audio system; only the event is lost.
    if (!sys || !p.clip) return;
    SoundEvent e;
    e.kind = kind;
    e.clip = p.clip->name;
    e.source = object().path();
    e.pitch = pitch;
    // Only the source volume is capped: volume 1.5 with scale 0.5 gives 0.5, while scale 2 gives
    // 2.
    e.volume = clamp01(volume) * p.volumeScale;
    e.loop = !p.oneShot && loop;
    e.oneShot = p.oneShot;
    e.muted = mute;
    e.realtime = world().time().realtime();
    e.frame = world().time().frameCount();
    sys->record(std::move(e));
}

void AudioSource::Play() {
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        log(describe() + ": cannot play " + clip->name + " while switched off");
        return;
    }
    paused_ = false;
    // Overwriting the slot restarts a playing clip without a Stopped event. Running one-shots
    // stay, and clearing the shared pause flag lets them go on too.
    main_ = Playback{clip, 0, 1, false, true, world().time().frameCount()};
    record(SoundEvent::Kind::Started, main_);
}

void AudioSource::Stop() {
    // Events go out before the reset, since record needs the clip still in the slot.
    if (main_.active) record(SoundEvent::Kind::Stopped, main_);
    for (auto& p : oneShots_) record(SoundEvent::Kind::Stopped, p);
    main_ = Playback{};
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    if (paused_ || (!main_.active && oneShots_.empty())) return;
    paused_ = true;
    if (main_.active) record(SoundEvent::Kind::Paused, main_);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (main_.active) record(SoundEvent::Kind::Resumed, main_);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        log(describe() + ": cannot play " + oneShot->name + " while switched off");
        return;
    }
    // The pause flag is left alone, so a one-shot added during a pause waits for UnPause or Play.
    Playback p{oneShot, 0, std::max(volumeScale, 0.0f), true, true, world().time().frameCount()};
    oneShots_.push_back(p);
    record(SoundEvent::Kind::Started, p);
}

bool AudioSource::isPlaying() const {
    return !paused_ && (main_.active || !oneShots_.empty());
}

void AudioSource::setTime(float seconds) {
    if (!main_.active || !main_.clip) return;
    main_.time = clamp(seconds, 0.0f, main_.clip->length);
}

std::vector<AudioSource::Playback> AudioSource::playbacks() const {
    std::vector<Playback> out;
    if (main_.active) out.push_back(main_);
    out.insert(out.end(), oneShots_.begin(), oneShots_.end());
    return out;
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::onDisable() {
    Stop();
}

bool AudioSource::advance(Playback& p, float seconds, bool looping) {
    const float length = p.clip->length;
    p.time += seconds;
    if (looping) {
        // With length 2, a position of 2.5 wraps to 0.5. A clip of length 0 stays at 0 and remains
        // active until stopped.
        if (length > 0)
            p.time = host::repeat(p.time, length);
        else
            p.time = 0;
        return true;
    }
    return p.time < length;
}

void AudioSource::update() {
    if (paused_ || (!main_.active && oneShots_.empty())) return;
    if (AudioSystem* sys = audio(); sys && sys->paused()) return;
    const std::uint64_t frame = world().time().frameCount();
    const float step = world().time().unscaledDeltaTime() * std::max(pitch, 0.0f);

    // The frame test must come before advance, which changes the position as a side effect.
    if (main_.active && main_.startFrame < frame && !advance(main_, step, loop)) {
        main_.time = main_.clip->length;
        record(SoundEvent::Kind::Finished, main_);
        main_ = Playback{};
    }
    for (std::size_t i = 0; i < oneShots_.size();) {
        Playback& p = oneShots_[i];
        if (p.startFrame < frame && !advance(p, step, false)) {
            // Recorded before the erase, which invalidates `p`; the index then already points at
            // the next one-shot.
            record(SoundEvent::Kind::Finished, p);
            oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace host
