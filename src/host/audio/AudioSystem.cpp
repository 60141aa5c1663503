/*
 * Gathers the state of the world's sources into voices on request and keeps a log of sound events.
 * Voices are rebuilt from the sources at each call, while events arrive through record and stay in
 * sequence order. The started checks compare those sequence numbers with a cursor per clip name
 * and a floor common to all names.
 */
#include "host/audio/AudioSystem.h"

#include <algorithm>

#include "host/Object.h"
#include "host/audio/AudioListener.h"
#include "host/audio/AudioSource.h"

namespace host {

const char* soundEventKindName(SoundEvent::Kind kind) {
    switch (kind) {
        case SoundEvent::Kind::Started:
            return "started";
        case SoundEvent::Kind::Stopped:
            return "stopped";
        case SoundEvent::Kind::Finished:
            return "finished";
        case SoundEvent::Kind::Paused:
            return "paused";
        case SoundEvent::Kind::Resumed:
            return "resumed";
    }
    return "?";
}

// The world holds a bare pointer to this object, which the destructor takes back; hence the world
// must still exist then.
AudioSystem::AudioSystem(World& world) : world_(&world) {
    world_->addSystem(this);
}

AudioSystem::~AudioSystem() {
    world_->removeSystem(this);
}

std::vector<AudioSource*> AudioSystem::sources() const {
    std::vector<AudioSource*> out = world_->findAll<AudioSource>();
    std::erase_if(out, [](AudioSource* s) { return !s->isActiveAndEnabled(); });
    return out;
}

std::vector<AudioVoice> AudioSystem::voices() const {
    std::vector<AudioVoice> out;
    if (paused_) return out;
    for (AudioSource* s : sources()) {
        if (s->isPaused()) continue;
        // Master volume has no upper limit, so a gain can exceed 1: volume 0.5 with master 3 gives
        // 1.5.
        const float base = s->mute ? 0.0f : clamp01(s->volume) * std::max(masterVolume, 0.0f);
        for (const auto& p : s->playbacks()) {
            AudioVoice v;
            v.source = s;
            v.clip = p.clip;
            v.time = p.time;
            v.pitch = s->pitch;
            v.gain = base * p.volumeScale;
            v.loop = !p.oneShot && s->loop;
            v.oneShot = p.oneShot;
            v.startFrame = p.startFrame;
            v.position = s->object().position();
            v.spatialBlend = clamp01(s->spatialBlend);
            v.minDistance = s->minDistance;
            v.maxDistance = s->maxDistance;
            out.push_back(v);
        }
    }
    return out;
}

AudioListener* AudioSystem::listener() const {
    return AudioListener::find(*world_);
}

void AudioSystem::record(SoundEvent event) {
    event.seq = nextSeq_++;
    events_.push_back(std::move(event));
    // Dropping half at once keeps trimming rare: event 8193 removes the oldest 4096 and leaves
    // 4097. Pointers from lastStarted do not survive a record call that reallocates or trims.
    if (events_.size() > kMaxEvents)
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(kMaxEvents / 2));
}

bool AudioSystem::consumeStarted(const std::string& clip) {
    // The later mark wins: floor 10 and cursor 14 search from 14.
    std::uint64_t from = checkedFloor_;
    if (auto it = checked_.find(clip); it != checked_.end()) from = std::max(from, it->second);
    // The cursor moves even when no start is found, so a second check without new events returns
    // false.
    checked_[clip] = nextSeq_;
    // Sequence numbers rise through the list, so the backward search can end at the first older
    // event.
    for (auto it = events_.rbegin(); it != events_.rend() && it->seq >= from; ++it)
        if (it->kind == SoundEvent::Kind::Started && it->clip == clip) return true;
    return false;
}

const SoundEvent* AudioSystem::lastStarted(const std::string& clip) const {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->kind == SoundEvent::Kind::Started && it->clip == clip) return &*it;
    return nullptr;
}

void AudioSystem::markAllChecked() {
    // The floor now covers every name, which makes the single cursors redundant. nextSeq_ is not
    // reset, even by clearEvents, so new events always lie at or above the floor.
    checkedFloor_ = nextSeq_;
    checked_.clear();
}

void AudioSystem::clearEvents() {
    events_.clear();
    markAllChecked();
}

}  // namespace host
