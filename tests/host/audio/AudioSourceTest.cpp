#include <gtest/gtest.h>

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

namespace host {
namespace {

constexpr float kDt = 1 / 60.f;

// Plays its target from its first update, to start a sound in the middle of a frame.
class PlaysOnFirstUpdate : public Component {
    HOST_COMPONENT(PlaysOnFirstUpdate)
public:
    AudioSource* target = nullptr;
    // The flag is set even when there is no target, so a target assigned after the first update is
    // never played.
    void update() override {
        if (target && !done_) target->Play();
        done_ = true;
    }

private:
    bool done_ = false;
};

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        // The log is one instance shared by the whole process, so the destructor has to turn echo
        // back on. Messages are still recorded while echo is off, and a later test searches them.
        Log::instance().setEcho(false);
        registerAudio(registry);
        engine = addClip(assets, std::make_shared<AudioClip>("engine", 2.0f));
        horn = addClip(assets, std::make_shared<AudioClip>("horn", 0.5f));
        click = addClip(assets, std::make_shared<AudioClip>("click", 0.1f));
    }

    // A source set up before it goes live, as scene loading does.
    ~AudioTest() override { Log::instance().setEcho(true); }

    // Everything is set on the detached tree because playOnAwake acts at the moment of attaching,
    // before any frame; a clip assigned later would miss it. The default here is false, unlike the
    // component's own, so that tests start sounds themselves. The returned pointer stays usable
    // after the move, since only ownership of the tree passes to the world.
    AudioSource* makeSource(const std::string& name, AudioClip* clip, bool playOnAwake = false,
                            Object* parent = nullptr, bool enabled = true) {
        auto tree = world.createDetached(name);
        auto* s = tree->add<AudioSource>();
        s->clip = clip;
        s->playOnAwake = playOnAwake;
        s->setEnabled(enabled);
        world.attach(std::move(tree), parent);
        return s;
    }

    std::vector<SoundEvent::Kind> kinds() const {
        std::vector<SoundEvent::Kind> out;
        for (const auto& e : audio.events()) out.push_back(e.kind);
        return out;
    }

    // Order matters: the world takes the registry's address and the audio system refers to the
    // world, so each must be built after what it uses and destroyed before it.
    Registry registry;
    Assets assets;
    World world{&registry};
    AudioSystem audio{world};
    AudioClip* engine = nullptr;
    AudioClip* horn = nullptr;
    AudioClip* click = nullptr;
};

using K = SoundEvent::Kind;

TEST_F(AudioTest, RecordsStartsAndStopsWithPitchVolumeAndPath) {
    Object* truck = world.createObject("Truck");
    AudioSource* s = makeSource("Engine", engine, false, truck);
    s->loop = true;
    s->pitch = 1.25f;
    s->volume = 0.8f;
    s->Play();
    s->PlayOneShot(horn, 0.5f);
    world.frame(kDt);

    ASSERT_EQ(audio.events().size(), 2u);
    const SoundEvent& start = audio.events()[0];
    EXPECT_EQ(start.kind, K::Started);
    EXPECT_EQ(start.clip, "engine");
    // The source is named by its path from the root object, so sources with the same name under
    // different parents can be told apart.
    EXPECT_EQ(start.source, "Truck/Engine");
    EXPECT_FLOAT_EQ(start.pitch, 1.25f);
    EXPECT_FLOAT_EQ(start.volume, 0.8f);
    EXPECT_TRUE(start.loop);
    EXPECT_FALSE(start.oneShot);
    const SoundEvent& shot = audio.events()[1];
    EXPECT_EQ(shot.clip, "horn");
    EXPECT_TRUE(shot.oneShot);
    // The source itself loops, but a one-shot does not take that over.
    EXPECT_FALSE(shot.loop);
    // A one-shot's own scale multiplies the source's volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(shot.volume, 0.4f);

    // Both sound at once, the main clip first, for the mixer.
    std::vector<AudioVoice> voices = audio.voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].clip, engine);
    EXPECT_EQ(voices[1].clip, horn);
    EXPECT_FLOAT_EQ(voices[1].gain, 0.4f);
    // Time is the position within the clip, so it moves by pitch times the frame: 1.25 / 60, about
    // 0.021 seconds after one frame.
    EXPECT_FLOAT_EQ(voices[0].time, 1.25f * kDt);

    // Mute and master volume silence voices without stopping them.
    s->mute = true;
    // No frame runs between changing the setting and reading the voices, so gains have to follow
    // the current settings at once.
    EXPECT_FLOAT_EQ(audio.voices()[0].gain, 0.0f);
    s->mute = false;
    audio.masterVolume = 0.5f;
    EXPECT_FLOAT_EQ(audio.voices()[0].gain, 0.4f);

    // One Stop ends the main clip and the one-shots alike, with an event for each playback, the
    // main clip's first.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(audio.voices().empty());
    EXPECT_EQ(kinds(), (std::vector<K>{K::Started, K::Started, K::Stopped, K::Stopped}));
    EXPECT_EQ(audio.events()[2].clip, "engine");
    EXPECT_EQ(audio.events()[3].clip, "horn");

    // Nothing to stop: nothing recorded.
    s->Stop();
    EXPECT_EQ(audio.events().size(), 4u);
}

TEST_F(AudioTest, PlayingRunsOutAfterTheClipLengthUnlessLooping) {
    struct Case {
        const char* what;
        bool loop;
        float pitch;
        float timeScale;
        float seconds;
        bool playing;
    };
    // horn is 0.5 s long.
    const Case cases[] = {
        {"part played", false, 1, 1, 0.4f, true},
        {"run out", false, 1, 1, 0.6f, false},
        {"double pitch runs out twice as fast", false, 2, 1, 0.3f, false},
        {"half pitch lasts twice as long", false, 0.5f, 1, 0.9f, true},
        {"follows real time when the game is paused", false, 1, 0, 0.6f, false},
        {"loop keeps playing", true, 1, 1, 3.1f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own world and audio system, so a paused clock or old events cannot
        // leak into the next one. Only the clip and the registry are shared.
        World w(&registry);
        AudioSystem a(w);
        auto tree = w.createDetached("Horn");
        auto* s = tree->add<AudioSource>();
        s->playOnAwake = false;
        s->clip = horn;
        s->loop = c.loop;
        s->pitch = c.pitch;
        w.attach(std::move(tree));
        w.time().setTimeScale(c.timeScale);
        s->Play();
        // What counts is seconds times pitch against the clip's 0.5: 0.3 at double pitch plays 0.6
        // and ends, while 0.9 at half pitch plays 0.45 and is still going.
        w.run(c.seconds, kDt);
        EXPECT_EQ(s->isPlaying(), c.playing);
        if (c.playing) {
            EXPECT_GE(s->time(), 0.0f);
            // A looping position wraps instead of growing: 3.1 seconds is six rounds of the horn
            // and about 0.1 into the seventh.
            EXPECT_LT(s->time(), horn->length);
        } else {
            ASSERT_FALSE(a.events().empty());
            // Running out by itself is logged as Finished, which keeps it distinct from the
            // Stopped that a call to Stop records.
            EXPECT_EQ(a.events().back().kind, K::Finished);
        }
    }
}

TEST_F(AudioTest, PauseHoldsThePositionAndOneShotsOverlap) {
    AudioSource* s = makeSource("Horn", horn);
    s->Play();
    world.run(0.2f, kDt);
    s->Pause();
    const float held = s->time();
    // Twice the clip's length, so a position that still crept forward would show. About 0.2 of 0.5
    // has been played, and the 0.4 seconds after UnPause are enough for the rest.
    world.run(1.0f, kDt);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), held);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    world.run(0.4f, kDt);
    EXPECT_FALSE(s->isPlaying());

    // The world-wide pause holds every source too.
    s->Play();
    audio.setPaused(true);
    world.run(1.0f, kDt);
    // Unlike Pause on one source, the world-wide pause leaves isPlaying true; only the position
    // stands still.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    audio.setPaused(false);

    // A one-shot keeps the source playing past the end of the main clip, and ends alone.
    s->Play();
    world.run(0.4f, kDt);
    s->PlayOneShot(horn);
    // The main clip had about 0.1 seconds left when the one-shot began, so it ends during this run
    // with the one-shot at about 0.3 of 0.5. The last 0.3 seconds then finish that too.
    world.run(0.3f, kDt);
    ASSERT_TRUE(s->isPlaying());
    ASSERT_EQ(s->playbacks().size(), 1u);
    EXPECT_TRUE(s->playbacks()[0].oneShot);
    world.run(0.3f, kDt);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, SoundStartedMidFrameMovesOnFromTheNextFrameInEitherUpdateOrder) {
    for (bool playerFirst : {true, false}) {
        SCOPED_TRACE(playerFirst ? "player updates first" : "source updates first");
        World w(&registry);
        AudioSystem a(w);
        // Components update in the order they were made.
        Object* o = w.createObject("Cab");
        // Creation order sets update order, so adding the player before or after the source covers
        // a sound that starts ahead of its source's own update in the frame, and one that starts
        // behind it.
        PlaysOnFirstUpdate* player = playerFirst ? o->add<PlaysOnFirstUpdate>() : nullptr;
        auto* source = o->add<AudioSource>();
        if (!player) player = o->add<PlaysOnFirstUpdate>();
        player->target = source;
        source->clip = engine;
        w.frame(kDt);
        ASSERT_TRUE(source->isPlaying());
        // The starting frame adds nothing to the position in either order. Otherwise the
        // player-first case would already be one step ahead and the two would drift apart by a
        // frame.
        EXPECT_FLOAT_EQ(source->time(), 0.0f);
        for (int i = 0; i < 10; ++i) w.frame(kDt);
        EXPECT_FLOAT_EQ(source->time(), 10 * kDt);
    }
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenSwitchedOn) {
    struct Case {
        bool playOnAwake;
        bool hasClip;
        bool enabled;
        bool playing;
    };
    const Case cases[] = {
        {true, true, true, true},
        {false, true, true, false},
        {true, false, true, false},
        {true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "playOnAwake " << c.playOnAwake << " clip " << c.hasClip << " enabled " << c.enabled);
        AudioSource* s =
            makeSource("Source", c.hasClip ? engine : nullptr, c.playOnAwake, nullptr, c.enabled);
        // Checked before any frame has run: attaching alone has to start the sound, and only with
        // the flag, a clip and an enabled source together.
        EXPECT_EQ(s->isPlaying(), c.playing);
        world.destroy(&s->object());
        world.frame(kDt);
    }

    // Hiding stops it (recorded); showing it again plays it from the start once more.
    audio.clearEvents();
    AudioSource* s = makeSource("Radio", engine, true);
    world.run(0.5f, kDt);
    s->object().setActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->object().setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_EQ(kinds(), (std::vector<K>{K::Started, K::Stopped, K::Started}));

    // A switched-off source refuses to play.
    s->setEnabled(false);
    s->Play();
    s->PlayOneShot(horn);
    EXPECT_FALSE(s->isPlaying());
    // The refusal names the source's main clip and its object, and a refused call starts nothing,
    // one-shots included.
    EXPECT_TRUE(Log::instance().contains("AudioSource on Radio: cannot play engine while switched off"));
}

TEST_F(AudioTest, ConsumeStartedSeesEachStartOncePerClipName) {
    // One-shots bring their own clip, so a source without a main clip can still play them.
    AudioSource* s = makeSource("Cab", nullptr);
    EXPECT_FALSE(audio.consumeStarted("horn"));

    s->PlayOneShot(horn);
    s->PlayOneShot(click);
    world.frame(kDt);
    // Both expectations after one step see that step's starts.
    EXPECT_TRUE(audio.consumeStarted("horn"));
    EXPECT_TRUE(audio.consumeStarted("click"));
    // Each name keeps its own place in the log: asking for the horn used up its start without
    // touching the click's, and a second question finds nothing new.
    EXPECT_FALSE(audio.consumeStarted("horn"));
    EXPECT_FALSE(audio.consumeStarted("click"));

    // A stop is not a start, and another clip's start does not count.
    s->Stop();
    s->PlayOneShot(click);
    EXPECT_FALSE(audio.consumeStarted("horn"));
    s->PlayOneShot(horn);
    EXPECT_TRUE(audio.consumeStarted("horn"));
    EXPECT_TRUE(audio.consumeStarted("click"));

    // Marking everything checked forgets starts not yet checked.
    s->PlayOneShot(horn);
    audio.markAllChecked();
    EXPECT_FALSE(audio.consumeStarted("horn"));
    s->PlayOneShot(horn);
    EXPECT_TRUE(audio.consumeStarted("horn"));
    // Being consumed does not remove an event, so the latest start can still be looked up for its
    // source, pitch and the rest.
    ASSERT_NE(audio.lastStarted("horn"), nullptr);
    EXPECT_EQ(audio.lastStarted("horn")->source, "Cab");

    // Dropping old events keeps the cursors right.
    for (std::size_t i = 0; i < AudioSystem::kMaxEvents + 10; ++i) s->PlayOneShot(click);
    EXPECT_LE(audio.events().size(), AudioSystem::kMaxEvents);
    s->PlayOneShot(horn);
    EXPECT_TRUE(audio.consumeStarted("horn"));
    // A single call takes in all the click starts so far, however many there were, so the next one
    // is false.
    EXPECT_TRUE(audio.consumeStarted("click"));
    EXPECT_FALSE(audio.consumeStarted("click"));
}

TEST_F(AudioTest, RegisteredFieldsAndOperationsDriveTheSource) {
    const ClassInfo* info = registry.find("AudioSource");
    ASSERT_NE(info, nullptr);
    AudioSource* s = makeSource("Siren", nullptr);
    std::string err;
    ASSERT_TRUE(info->field("clip")->set(*s, Value::ofAsset(horn, "clip:horn"), err)) << err;
    ASSERT_TRUE(info->field("pitch")->set(*s, Value::ofFloat(1.5), err)) << err;
    // The pointer is the same horn; the "mesh:" reference alone makes the field refuse it. The
    // earlier value survives the failed set, as the next check shows.
    EXPECT_FALSE(info->field("clip")->set(*s, Value::ofAsset(horn, "mesh:horn"), err));
    EXPECT_EQ(info->field("clip")->get(*s).s, "clip:horn");
    // This is the registered default, not the value in this source, which makeSource set to false.
    EXPECT_EQ(info->field("playOnAwake")->defaultValue.b, true);

    info->operation("Play")->call(*s, Value::none());
    ASSERT_TRUE(audio.consumeStarted("horn"));
    EXPECT_FLOAT_EQ(audio.lastStarted("horn")->pitch, 1.5f);
    info->operation("Stop")->call(*s, Value::none());
    EXPECT_FALSE(s->isPlaying());

    // A copy made from the template does not inherit the playing state.
    s->Play();
    world.frame(kDt);
    // The template is in the middle of playing, with playOnAwake off, so a copy found playing
    // could only have taken over the running state. Settings such as the clip do come across.
    Object* copy = world.instantiate(s->object());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->get<AudioSource>()->isPlaying());
    EXPECT_EQ(copy->get<AudioSource>()->clip, horn);
}

TEST_F(AudioTest, ListenerIsTheFirstSwitchedOnOne) {
    EXPECT_EQ(audio.listener(), nullptr);
    // The switched-off listener is made first, so picking simply the oldest one would give the
    // wrong answer. With no listener at all the result is null.
    auto* off = world.createObject("Old")->add<AudioListener>();
    off->setEnabled(false);
    auto* on = world.createObject("Camera")->add<AudioListener>();
    EXPECT_EQ(audio.listener(), on);
}

}  // namespace
}  // namespace host
