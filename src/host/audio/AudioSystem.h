#pragma once
// The world's sound bookkeeping: knows every live source and their voices for the mixer,
// and records every start and stop so tests and the scenario runner can check what was
// heard. Lives beside the world as one of its systems and must not outlive it:
//
//   host::World world(&registry);
//   host::AudioSystem audio(world);   // adds itself to the world, removes itself when gone
//
// A world without an audio system still plays sources; nothing is recorded.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/Math.h"
#include "host/World.h"

namespace host {

struct AudioClip;
class AudioListener;
class AudioSource;

struct SoundEvent {
    enum class Kind { Started, Stopped, Finished, Paused, Resumed };
    Kind kind = Kind::Started;
    std::string clip;    // clip name
    std::string source;  // path of the source's object
    float pitch = 1;
    float volume = 1;  // source volume (0..1) times the one-shot scale
    bool loop = false;
    bool oneShot = false;
    bool muted = false;
    double realtime = 0;  // world real time when it happened
    std::uint64_t frame = 0;
    std::uint64_t seq = 0;  // running number, never reused
};

const char* soundEventKindName(SoundEvent::Kind kind);

// One sounding clip, as the mixer reads it.
struct AudioVoice {
    const AudioSource* source = nullptr;
    const AudioClip* clip = nullptr;
    float time = 0;  // seconds into the clip
    float pitch = 1;
    float gain = 1;  // volume * one-shot scale * master volume; 0 when muted
    bool loop = false;
    bool oneShot = false;
    std::uint64_t startFrame = 0;  // frame it was started in: tells a restart from a carry-on
    Vec3 position;
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;
};

class AudioSystem : public System {
public:
    // Old events are dropped beyond this many (the checks only look at recent ones).
    static constexpr std::size_t kMaxEvents = 8192;

    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    World& world() const { return *world_; }

    // Master volume (the sound on/off setting) and a global pause; neither is recorded.
    float masterVolume = 1;
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

    // Switched-on sources on shown objects, in scene order, and what they sound now
    // (paused sources are silent and left out).
    std::vector<AudioSource*> sources() const;
    std::vector<AudioVoice> voices() const;
    AudioListener* listener() const;

    // Recording.
    void record(SoundEvent event);
    const std::vector<SoundEvent>& events() const { return events_; }
    // True when a clip of that name started since the previous check of that name (since
    // recording began for the first), and moves that name's cursor past everything so far.
    // Cursors are per name, so several checks after one step each see that step's starts.
    bool consumeStarted(const std::string& clip);
    // The latest start of that clip, or nullptr.
    const SoundEvent* lastStarted(const std::string& clip) const;
    // Counts every event so far as checked, for every name.
    void markAllChecked();
    void clearEvents();

private:
    World* world_;
    bool paused_ = false;
    std::vector<SoundEvent> events_;
    std::uint64_t nextSeq_ = 0;
    std::uint64_t checkedFloor_ = 0;
    std::map<std::string, std::uint64_t> checked_;
};

}  // namespace host
