/*
 * Runs the audio output against SDL's dummy driver, so a real device thread pulls sound from the
 * mixer with no sound card needed. A test changes a source in the engine's world, steps the engine
 * one frame and then calls update, after which the mixer should hold the matching voices. Opening,
 * closing, reopening and a failed open are covered, and in the closed state update must still be
 * callable.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/PrefStore.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "platform/audio/AudioOutput.h"

namespace platform {
namespace {

class AudioOutputTest : public ::testing::Test {
protected:
    AudioOutputTest() {
        host::Log::instance().setEcho(false);
        // Must be set before a test opens the output, since SDL picks its driver when audio
        // starts. The last argument overwrites the current value, which also undoes the bad driver
        // name another test leaves in the process.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine = std::make_unique<host::Engine>(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
        auto c = std::make_shared<host::AudioClip>();
        c->name = "beep";
        // 2205 samples at 44100 Hz last 50 ms; 0.0628 radians per sample is about 100 samples per
        // wave, or 441 Hz.
        std::vector<float> s(2205);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(0.0628f * static_cast<float>(i));
        c->setSamples(std::move(s), 44100, 1);
        beep = host::addClip(engine->assets, c);
    }
    ~AudioOutputTest() override { host::Log::instance().setEcho(true); }

    host::AudioSource* source() {
        auto* s = engine->world.createObject("Speaker")->add<host::AudioSource>();
        s->playOnAwake = false;
        s->clip = beep;
        return s;
    }

    std::unique_ptr<host::Engine> engine;
    host::AudioClip* beep = nullptr;
};

TEST_F(AudioOutputTest, OpensOnTheDummyDeviceAndPlaysTheModel) {
    AudioOutput out;
    std::string error;
    ASSERT_TRUE(out.open(*engine, error)) << error;
    EXPECT_TRUE(out.isOpen());
    EXPECT_GT(out.sampleRate(), 0);

    host::AudioSource* s = source();
    s->PlayOneShot(beep);
    engine->frame(1 / 60.f);
    out.update();
    EXPECT_EQ(out.mixer().soundingVoices(), 1);
    // The device's thread plays the 50 ms beep to its end.
    for (int i = 0; i < 400 && out.mixer().soundingVoices() > 0; ++i) SDL_Delay(10);
    // The wait gives up after 400 steps of 10 ms, so a voice that never ends fails here after
    // about 4 s instead of hanging the test.
    EXPECT_EQ(out.mixer().soundingVoices(), 0);

    out.close();
    EXPECT_FALSE(out.isOpen());
    out.update();  // closed: nothing to follow, nothing breaks
    out.close();

    // And it opens again after closing.
    ASSERT_TRUE(out.open(*engine, error)) << error;
    s->Stop();
    // Looping keeps the voice from running out on the device's thread before it is counted below.
    s->loop = true;
    s->Play();
    engine->frame(1 / 60.f);
    out.update();
    EXPECT_EQ(out.mixer().soundingVoices(), 1);
}  // closes on its way out, before the engine goes

TEST_F(AudioOutputTest, AFailedOpenSaysWhyAndTheGameGoesOnSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioOutput out;
    std::string error;
    EXPECT_FALSE(out.open(*engine, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(out.isOpen());
    source()->PlayOneShot(beep);
    engine->frame(1 / 60.f);
    out.update();
    EXPECT_EQ(out.mixer().soundingVoices(), 0);
}

}  // namespace
}  // namespace platform
