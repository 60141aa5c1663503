/*
 * Measures what the mixer renders, with no device involved: known waveforms are put on sources in
 * a small world, and the mixed stereo frames are checked for frequency, peak and exact value. The
 * fixture's run drives it all by syncing the mixer to the audio model, mixing one frame's worth of
 * sound and then advancing the world. Times in the checks count from the start of the recording
 * run returns, not from the start of the test. Tests that loop over cases share one mixer and
 * world, so they clear the mixer before a case and destroy its source afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/Assets.h"
#include "host/Log.h"
#include "host/Registry.h"
#include "host/World.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioListener.h"
#include "host/audio/AudioRegistration.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"

namespace platform {
namespace {

constexpr float kTau = 6.2831853f;
// A fiftieth of a second is a whole number of samples at both output rates used here, 960 at 48000
// and 882 at 44100, so the recorded sound and the model's time do not drift apart.
constexpr float kFrameTime = 1 / 50.0f;

// Stereo frames as the device would get them.
struct Recording {
    int rate = 0;
    std::vector<float> samples;  // interleaved left, right

    int frames() const { return static_cast<int>(samples.size() / 2); }
    int at(float seconds) const { return static_cast<int>(seconds * static_cast<float>(rate)); }
    float left(int i) const { return samples[2 * static_cast<std::size_t>(i)]; }
    float right(int i) const { return samples[2 * static_cast<std::size_t>(i) + 1]; }
    // Takes the louder of both channels over the frames from `from` up to but not including `to`.
    // The end is cut to what was recorded, so peak(0, 1) on a 0.02 s recording reads its 960
    // frames. A range with no frames gives 0, which a check for silence would accept, so keep the
    // range inside the recording.
    float peak(float from, float to) const {
        float p = 0;
        for (int i = at(from); i < std::min(at(to), frames()); ++i)
            p = std::max({p, std::fabs(left(i)), std::fabs(right(i))});
        return p;
    }
    // The left channel's frequency between two moments, from its first and last upward zero
    // crossing (placed between samples by interpolation).
    double frequency(float from, float to) const {
        // Negative means no crossing seen yet; real crossing times are never below 0.
        double first = -1, last = -1;
        int crossings = 0;
        for (int i = at(from) + 1; i < std::min(at(to), frames()); ++i) {
            const float a = left(i - 1), b = left(i);
            if (a < 0 && b >= 0) {
                // With a = -0.1 and b = 0.3 the fraction is -0.1 / -0.4 = 0.25, so the crossing
                // lies a quarter of the way from sample i - 1 to i. The divisor cannot be 0,
                // because a is below zero and b is not.
                const double t = (i - 1 + a / (a - b)) / rate;
                if (first < 0) first = t;
                last = t;
                ++crossings;
            }
        }
        // n crossings enclose n - 1 whole waves: three crossings spanning 0.02 s give 2 / 0.02 =
        // 100 Hz. Fewer than two give 0, so a silent recording fails a frequency check instead of
        // dividing by zero.
        return crossings > 1 ? (crossings - 1) / (last - first) : 0;
    }
};

class MixerTest : public ::testing::Test {
protected:
    MixerTest() {
        host::Log::instance().setEcho(false);
        host::registerAudio(registry);
    }
    ~MixerTest() override { host::Log::instance().setEcho(true); }

    // Builds a mono clip by calling `wave` with each sample's time in seconds, and returns the
    // pointer the assets hand back. The length is cut to whole samples: 0.1 s at 44100 Hz is 4410.
    host::AudioClip* clip(const std::string& name, float seconds, int rate, const std::function<float(float)>& wave) {
        std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = wave(static_cast<float>(i) / static_cast<float>(rate));
        auto c = std::make_shared<host::AudioClip>();
        c->name = name;
        c->setSamples(std::move(s), rate, 1);
        return host::addClip(assets, c);
    }
    // A looped tone joins end to start without a jump only if freq times seconds is a whole
    // number, as with 441 Hz over 1 s or 500 Hz over 0.1 s. Other values would put a click into
    // tests that play past the end of the clip.
    host::AudioClip* sine(const std::string& name, float freq, float seconds = 1, float amplitude = 0.5f,
                          int rate = 44100) {
        return clip(name, seconds, rate, [=](float t) { return amplitude * std::sin(kTau * freq * t); });
    }
    // Its value tells where in the clip the mixer reads: 0 at the start, 1 after a second.
    host::AudioClip* ramp() {
        return clip("ramp", 1, 44100, [](float t) { return t; });
    }

    host::AudioSource* source(const std::string& name, host::AudioClip* c, bool loop = false) {
        host::Object* o = world.createObject(name);
        auto* s = o->add<host::AudioSource>();
        // Leaves the start to the test, so the first recorded frame is known to match its call to
        // Play or PlayOneShot.
        s->playOnAwake = false;
        s->clip = c;
        s->loop = loop;
        return s;
    }

    // Runs frames as the game does: the mixer follows the model after each frame while the
    // device plays the frame's worth of sound. `each` runs at the start of every frame.
    Recording run(float seconds, const std::function<void(int)>& each = {}) {
        // The output rate is read once here, so a test has to set it before calling run.
        Recording r;
        r.rate = mixer.outputRate();
        // Rounded, not cut, because the float product or quotient may land a hair under the whole
        // number and would then lose a sample or a frame.
        const int perFrame = static_cast<int>(std::lround(kFrameTime * static_cast<float>(r.rate)));
        const int count = static_cast<int>(std::lround(seconds / kFrameTime));
        std::vector<float> buffer(static_cast<std::size_t>(perFrame) * 2);
        for (int f = 0; f < count; ++f) {
            // The order fixes the timing the tests rely on. A change made in `each` at frame f is
            // synced and mixed in that same frame, so it is heard from f x 0.02 s on: frame 10
            // means 0.2 s. Advancing the world before mixing would put the model one frame ahead
            // of the recording.
            if (each) each(f);
            mixer.sync(audio);
            mixer.mix(buffer.data(), perFrame);
            r.samples.insert(r.samples.end(), buffer.begin(), buffer.end());
            world.frame(kFrameTime, kFrameTime);
        }
        return r;
    }

    // Declaration order matters: the world takes the registry's address and the audio system takes
    // the world, so each comes after what it uses and is destroyed before it.
    host::Registry registry;
    host::Assets assets;
    host::World world{&registry};
    host::AudioSystem audio{world};
    Mixer mixer{48000};
};

TEST_F(MixerTest, PitchResamplesToTheOutputRate) {
    struct Case {
        float pitch;
        int clipRate;
        int outputRate;
    };
    // The rates and the pitch multiply: at pitch 1.5 a 44100 Hz clip has to be read 1.5 x 44100 /
    // 48000 = 1.378 clip samples per output frame, and 441 Hz is then heard as 661.5 Hz. The third
    // case reads only 0.25 samples per frame.
    const Case cases[] = {{1.5f, 44100, 48000}, {1.0f, 44100, 48000}, {0.5f, 22050, 44100}, {2.0f, 48000, 48000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", clip " << c.clipRate << ", out " << c.outputRate);
        mixer.clear();
        mixer.setOutputRate(c.outputRate);
        // Looped because the clip lasts 1 s while the run reads more of it at the higher pitches,
        // 3 s at pitch 2.
        host::AudioSource* s = source("Tone", sine("tone" + std::to_string(c.clipRate), 441, 1, 0.5f, c.clipRate), true);
        s->pitch = c.pitch;
        s->Play();
        const Recording r = run(1.5f);
        EXPECT_NEAR(r.frequency(0.1f, 1.4f), 441.0 * c.pitch, 441.0 * c.pitch * 0.01);
        EXPECT_NEAR(r.peak(0.1f, 1.4f), 0.5f, 0.01f);
        world.destroy(&s->object());
        world.frame(kFrameTime);
    }
}

TEST_F(MixerTest, PitchFollowsTheSourceFromFrameToFrame) {
    // The engine's revs: its pitch is set every frame from the engine speed.
    host::AudioSource* engine = source("Engine", sine("engine", 200), true);
    engine->Play();
    // Frame 25 falls at 0.5 s. The windows below stay 0.05 s clear of it on either side, so
    // neither one measures a mix of both pitches.
    const Recording r = run(1.0f, [&](int frame) { engine->pitch = frame < 25 ? 1.0f : 2.0f; });
    EXPECT_NEAR(r.frequency(0.05f, 0.45f), 200, 2);
    EXPECT_NEAR(r.frequency(0.55f, 0.95f), 400, 4);
}

TEST_F(MixerTest, LoopsPlayOnAndUnloopedClipsEndWithTheirClip) {
    host::AudioClip* shortTone = sine("short", 500, 0.1f);
    host::AudioClip* other = sine("other", 300, 0.1f);
    // The one-shot case sets loop on its source and plays a clip other than the source's own, to
    // show that looping belongs to Play and does not carry over to one-shots.
    struct Case {
        const char* what;
        std::function<void(host::AudioSource&)> start;
        bool stillSounding;
    };
    const Case cases[] = {
        {"looped clip", [](host::AudioSource& s) { s.loop = true; s.Play(); }, true},
        {"clip without loop", [](host::AudioSource& s) { s.Play(); }, false},
        {"one-shot on a looping source", [&](host::AudioSource& s) { s.loop = true; s.PlayOneShot(other); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mixer.clear();
        host::AudioSource* s = source("Sound", shortTone);
        c.start(*s);
        const Recording r = run(0.5f);
        EXPECT_GT(r.peak(0.0f, 0.09f), 0.4f);
        if (c.stillSounding) {
            // The clip is 0.1 s long, so this window lies in its fourth and fifth rounds.
            EXPECT_GT(r.peak(0.3f, 0.5f), 0.4f);
            EXPECT_EQ(mixer.soundingVoices(), 1);
        } else {
            // Exactly zero, not merely quiet: a voice that has ended may add nothing. The window
            // opens 0.01 s after the clip's end.
            EXPECT_EQ(r.peak(0.11f, 0.5f), 0.0f);
            EXPECT_EQ(mixer.soundingVoices(), 0);
        }
        world.destroy(&s->object());
        world.frame(kFrameTime);
    }
}

TEST_F(MixerTest, OverlappingOneShotsAddUp) {
    // At 0.3 each, two voices reach 0.6 at most and stay under the output's limit of 1. Louder
    // clips would be cut there, and the sums compared below would no longer match.
    host::AudioClip* bell = sine("bell", 600, 0.5f, 0.3f);
    host::AudioClip* thud = sine("thud", 90, 0.5f, 0.3f);
    host::AudioSource* s = source("Cabin", bell);
    // Records one clip by itself, started at the given frame, so that it can be lined up sample
    // for sample with a mix. The 0.6 s run has room for a 0.5 s clip that starts at frame 5, which
    // is 0.1 s in.
    const auto alone = [&](host::AudioClip* c, int atFrame) {
        mixer.clear();
        return run(0.6f, [&](int f) {
            if (f == atFrame) s->PlayOneShot(c);
        });
    };
    const Recording bellOnly = alone(bell, 0);
    const Recording thudLater = alone(thud, 5);
    // Two different clips, the second over the first.
    {
        mixer.clear();
        const Recording both = run(0.6f, [&](int f) {
            if (f == 0) s->PlayOneShot(bell);
            if (f == 5) s->PlayOneShot(thud);
        });
        for (int i = 0; i < both.frames(); ++i)
            ASSERT_NEAR(both.left(i), bellOnly.left(i) + thudLater.left(i), 1e-5f) << "frame " << i;
    }
    // The same clip twice in one frame: two voices, twice as loud.
    {
        mixer.clear();
        const Recording twice = run(0.6f, [&](int f) {
            if (f == 0) {
                s->PlayOneShot(bell);
                s->PlayOneShot(bell);
            }
        });
        for (int i = 0; i < twice.frames(); ++i)
            ASSERT_NEAR(twice.left(i), 2 * bellOnly.left(i), 1e-5f) << "frame " << i;
    }
    // Loud ones meet the limit of the output and stay within it.
    {
        mixer.clear();
        host::AudioClip* loud = sine("loud", 600, 0.5f, 0.8f);
        const Recording clipped = run(0.6f, [&](int f) {
            if (f == 0) {
                s->PlayOneShot(loud);
                s->PlayOneShot(loud);
            }
        });
        // Two voices of 0.8 would add up to 1.6. The comparison can be exact because the cut value
        // is the limit itself.
        EXPECT_EQ(clipped.peak(0, 0.5f), 1.0f);
    }
}

TEST_F(MixerTest, VolumeScalesTheAmplitude) {
    host::AudioClip* tone = sine("tone", 441, 1, 0.5f);
    struct Case {
        float volume;
        float oneShotScale;  // 0: played with Play, not as a one-shot
        float master;
        float heard;
    };
    // What is heard is the tone's 0.5 times volume, one-shot scale and master: the third case
    // gives 0.5 x 0.5 x 0.5 x 1 = 0.125. The last one shows that a scale above 1 does amplify, 0.5
    // x 1.6 = 0.8.
    const Case cases[] = {
        {1, 0, 1, 0.5f}, {0.5f, 0, 1, 0.25f}, {0.5f, 0.5f, 1, 0.125f}, {1, 0, 0.2f, 0.1f}, {0, 0, 1, 0},
        {1, 1.6f, 1, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", one-shot " << c.oneShotScale << ", master "
                                        << c.master);
        mixer.clear();
        audio.masterVolume = c.master;
        host::AudioSource* s = source("Tone", tone, true);
        s->volume = c.volume;
        if (c.oneShotScale > 0)
            s->PlayOneShot(tone, c.oneShotScale);
        else
            s->Play();
        const Recording r = run(0.5f);
        EXPECT_NEAR(r.peak(0, 0.5f), c.heard, 0.005f);
        world.destroy(&s->object());
        world.frame(kFrameTime);
    }
}

TEST_F(MixerTest, VolumeAndMuteFollowTheSourceWhilePlaying) {
    host::AudioSource* s = source("Horn", sine("horn", 441, 1, 0.5f), true);
    s->Play();
    // The changes fall at 0.2, 0.6 and 0.9 s. The windows that follow start 0.05 s after each, so
    // the moment of change itself is not judged.
    const Recording r = run(1.2f, [&](int f) {
        if (f == 10) s->volume = 0.5f;
        if (f == 30) s->mute = true;
        if (f == 45) s->mute = false;
    });
    EXPECT_NEAR(r.peak(0.0f, 0.2f), 0.5f, 0.005f);
    EXPECT_NEAR(r.peak(0.25f, 0.6f), 0.25f, 0.005f);
    EXPECT_LT(r.peak(0.65f, 0.9f), 0.001f);
    EXPECT_NEAR(r.peak(0.95f, 1.2f), 0.25f, 0.005f);
}

TEST_F(MixerTest, StoppingOrPausingSilencesTheNextMix) {
    host::AudioClip* tone = sine("tone", 441);
    struct Case {
        const char* what;
        std::function<void(host::AudioSource&)> silence;
    };
    const Case cases[] = {
        {"Stop", [](host::AudioSource& s) { s.Stop(); }},
        {"Pause", [](host::AudioSource& s) { s.Pause(); }},
        {"switched off", [](host::AudioSource& s) { s.setEnabled(false); }},
        {"object hidden", [](host::AudioSource& s) { s.object().setActive(false); }},
        {"all sound paused", [this](host::AudioSource&) { audio.setPaused(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mixer.clear();
        // Undoes the case that pauses all sound. It is the last one now, but any case added after
        // it would otherwise start with the pause still on.
        audio.setPaused(false);
        host::AudioSource* s = source("Alarm", tone, true);
        s->Play();
        // A one-shot runs beside the looping clip, so each way of silencing has to end both
        // voices.
        s->PlayOneShot(tone);
        run(0.2f);
        c.silence(*s);
        const Recording after = run(kFrameTime);
        // Silence is wanted from the first sample of the next mix, so a fade-out reaching into it
        // would fail here.
        EXPECT_EQ(after.peak(0, 1), 0.0f);
        EXPECT_EQ(mixer.soundingVoices(), 0);
        world.destroy(&s->object());
        world.frame(kFrameTime);
    }
}

TEST_F(MixerTest, VoicesStartWhereTheModelIsAndFollowItsSeeks) {
    // The ramp's value is the position in seconds it is read at.
    host::AudioSource* s = source("Tape", ramp());
    s->Play();
    Recording r = run(0.2f);
    EXPECT_NEAR(r.left(0), 0.0f, 0.001f);
    // The last frame, 9599, is read at 9599 / 48000 = 0.19998 s. The loop below expects steps of 1
    // / 48000, about 2.08e-5; taking the nearest clip sample instead would repeat one about every
    // twelfth frame, a step of 0 that is far outside the 2e-6 allowed.
    EXPECT_NEAR(r.left(r.frames() - 1), 0.2f, 0.001f);
    // Read between the clip's samples: an even ramp at the output's rate, not steps.
    for (int i = 1; i < r.frames(); ++i) ASSERT_NEAR(r.left(i) - r.left(i - 1), 1 / 48000.0f, 2e-6f) << "frame " << i;

    s->setTime(0.7f);
    r = run(kFrameTime);
    EXPECT_NEAR(r.left(0), 0.7f, 0.001f);

    // Paused sources are dropped; going on starts again where the model held them.
    s->Pause();
    run(0.3f);
    s->UnPause();
    r = run(kFrameTime);
    // 0.7 from the seek plus the one frame of 0.02 s played since. The 0.3 s run while paused must
    // not count.
    EXPECT_NEAR(r.left(0), 0.72f, 0.001f);

    // Playing again starts the clip over.
    s->Play();
    r = run(kFrameTime);
    EXPECT_NEAR(r.left(0), 0.0f, 0.001f);
}

TEST_F(MixerTest, PlacedSoundsFadeWithTheirDistanceFromTheListener) {
    host::Object* ear = world.createObject("Camera");
    ear->add<host::AudioListener>();
    ear->setPosition({5, 0, 0});
    host::AudioClip* tone = sine("tone", 441, 1, 0.5f);
    // In full 3D the gain is minDistance over distance, with the distance held between 2 and 20:
    // 0.5 x 2 / 10 = 0.1, and at 100 it is 0.5 x 2 / 20 = 0.05. Blend mixes the gains: at 0.5 and
    // distance 10, (1 + 0.2) / 2 = 0.6, heard as 0.3.
    struct Case {
        float blend;
        float distance;
        float heard;
    };
    // minDistance 2, maxDistance 20.
    const Case cases[] = {
        {0, 10, 0.5f},      // plain 2D
        {1, 1, 0.5f},       // inside the minimum distance
        {1, 10, 0.1f},      // 2 / 10
        {0.5f, 10, 0.3f},   // half way between 2D and 3D
        {1, 100, 0.05f},    // no fall-off past the maximum: 2 / 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "blend " << c.blend << ", distance " << c.distance);
        mixer.clear();
        host::AudioSource* s = source("Car", tone, true);
        s->spatialBlend = c.blend;
        s->minDistance = 2;
        s->maxDistance = 20;
        // Shares the listener's x of 5, so the distance to it is exactly c.distance. Measured from
        // the world's origin, 10 would come out as 11.2 and miss the expected peak.
        s->object().setPosition({5, 0, c.distance});
        s->Play();
        const Recording r = run(0.3f);
        EXPECT_NEAR(r.peak(0, 0.3f), c.heard, 0.005f);
        world.destroy(&s->object());
        world.frame(kFrameTime);
    }
}

TEST_F(MixerTest, OddNumbersFromAScenePlaySilentOrNotAtAll) {
    host::AudioClip* tone = sine("tone", 441);
    const float odd[] = {std::nanf(""), INFINITY, -1, 0};
    for (float pitch : odd) {
        SCOPED_TRACE(testing::Message() << "pitch " << pitch);
        mixer.clear();
        host::AudioSource* s = source("Odd", tone, true);
        s->pitch = pitch;
        s->Play();
        const Recording r = run(0.2f);
        // Written as two comparisons that must hold, so a NaN sample fails as well as one out of
        // range.
        for (float v : r.samples) ASSERT_TRUE(v >= -1 && v <= 1);
        world.destroy(&s->object());
        world.frame(kFrameTime);
    }
    host::AudioSource* far = source("Far", tone, true);
    // Fully 3D, so distance alone sets the volume. One NaN coordinate makes that distance NaN, and
    // the source is then expected to be silent.
    far->spatialBlend = 1;
    far->object().setPosition({NAN, 0, 0});
    world.createObject("Camera")->add<host::AudioListener>();
    far->Play();
    const Recording r = run(0.2f);
    EXPECT_EQ(r.peak(0, 0.2f), 0.0f);
}

}  // namespace
}  // namespace platform
