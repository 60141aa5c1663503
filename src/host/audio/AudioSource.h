#pragma once
// A sound emitter on a scene object: one main clip started with Play and any number of
// overlapping one-shots. Keeps its own playback positions; the audio system records its
// starts and stops and hands its voices to the mixer.
//
// Timing rule: playback follows real (unscaled) frame time, as sounds keep playing while
// the game is paused by time scale 0 (menu clicks during the pause menu). A voice started
// during frame N first moves on in frame N + 1, whichever order the components update in,
// so headless runs give the same positions every time. Positions move by frame time times
// pitch; a negative pitch holds the playhead. The audio system's pause holds every source.
#include <cstdint>
#include <vector>

#include "host/Component.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSystem.h"

namespace host {

class AudioSource : public Component {
    HOST_COMPONENT(AudioSource)
public:
    AudioClip* clip = nullptr;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback speed factor
    bool loop = false;
    float spatialBlend = 0;   // 0 = plain 2D, 1 = fully placed in 3D
    bool playOnAwake = true;  // plays `clip` whenever it is switched on
    bool mute = false;        // silences without stopping: positions and events go on
    float minDistance = 1;    // 3D rolloff: full volume up to here
    float maxDistance = 500;  // 3D rolloff: no further fall-off beyond here

    // Starts `clip` from the beginning (restarts it when already playing). Needs a clip and
    // a source that is switched on on a shown object.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    // Holds the main clip and the one-shots where they are; UnPause goes on from there.
    void Pause();
    void UnPause();
    // Plays `oneShot` once over whatever this source plays, at volume * volumeScale. Not
    // affected by Play, loop or a later change of `clip`; Stop and Pause do affect it.
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);

    // True while the main clip or a one-shot is sounding: a non-looping clip until its
    // length has played, a looping one until stopped. False while paused.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Position of the main clip in seconds (0 when stopped). Setting it seeks within the
    // playing or paused clip and does nothing otherwise.
    float time() const { return main_.active ? main_.time : 0.0f; }
    void setTime(float seconds);

    // What sounds now, for the mixer: the main clip first, then the one-shots.
    struct Playback {
        const AudioClip* clip = nullptr;
        float time = 0;
        float volumeScale = 1;  // one-shot scale; 1 for the main clip
        bool oneShot = false;
        bool active = false;
        std::uint64_t startFrame = 0;
    };
    std::vector<Playback> playbacks() const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    AudioSystem* audio() const;
    void record(SoundEvent::Kind kind, const Playback& p);
    // Moves `p` on; false when it has run out.
    bool advance(Playback& p, float seconds, bool looping);

    Playback main_;
    std::vector<Playback> oneShots_;
    bool paused_ = false;
};

}  // namespace host
