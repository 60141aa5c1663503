/*
 * Drives a World frame by frame with chosen frame times and checks which calls its systems,
 * components and sequences get, in what order and with what time step. The recording types append
 * one word per callback to a journal shared by pointer or reference, and a test compares that
 * journal, or the counts and deltas kept beside it, with worked-out values. Time left over from
 * one frame carries into the next, so the table tests build a fresh World for each row and run a
 * zero-length frame before they count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/Sequence.h"
#include "host/World.h"

namespace {

using host::Component;
using host::Object;
using host::Sequence;
using host::World;
namespace wait = host::wait;

using Journal = std::vector<std::string>;

// Records the frame loop's turns as the engine parts see them.
struct RecordingSystem : host::System {
    // Keeps a reference, so the journal has to outlive the system.
    explicit RecordingSystem(Journal& j) : journal(j) {}
    Journal& journal;
    float lastStep = 0;
    void beginFrame(World&) override { journal.push_back("beginFrame"); }
    void physicsStep(World&, float step) override {
        lastStep = step;
        journal.push_back("physicsStep");
    }
    void render(World&) override { journal.push_back("render"); }
    void endFrame(World&) override { journal.push_back("endFrame"); }
};

// With a null journal it stays silent but still counts calls and stores deltas, so a test can keep
// helpers out of the expected list.
class Recorder : public Component {
    HOST_COMPONENT(Recorder)
public:
    explicit Recorder(Journal* j = nullptr) : journal(j) {}
    Journal* journal;
    // Both hooks run after the call has been noted, so whatever a hook creates or destroys cannot
    // change the entry for the call it runs in.
    std::function<void()> onUpdate, onLateUpdate;
    std::vector<float> fixedDeltas, frameDeltas;
    int fixedCalls = 0;

    void start() override { note("start"); }
    void fixedUpdate() override {
        ++fixedCalls;
        // The same clock is read here and in update(); it is expected to answer with the fixed
        // step here and with the frame's delta there.
        fixedDeltas.push_back(world().time().deltaTime());
        note("fixedUpdate");
    }
    void update() override {
        frameDeltas.push_back(world().time().deltaTime());
        note("update");
        if (onUpdate) onUpdate();
    }
    void lateUpdate() override {
        note("lateUpdate");
        if (onLateUpdate) onLateUpdate();
    }
    void onDestroy() override { note("onDestroy"); }
    void note(const char* what) {
        if (journal) journal->push_back(what);
    }
};

// Waits before it writes, so starting the sequence adds nothing to the journal; the first entry
// comes when the frame loop resumes it. The loop has no exit, so it ends only by being dropped
// from outside.
Sequence everyFrame(Journal* j) {
    for (;;) {
        co_await wait::frame();
        j->push_back("sequence");
    }
}

Sequence everyEndOfFrame(Journal* j) {
    for (;;) {
        co_await wait::endOfFrame();
        j->push_back("endOfFrameSequence");
    }
}

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override { host::Log::instance().setEcho(false); }
    Journal journal;
    // Declared after the journal and so destroyed before it: notes written while the world is torn
    // down still find a live vector.
    World world;
};

TEST_F(FrameLoopTest, OneFrameRunsItsTurnsInOrder) {
    RecordingSystem system(journal);
    world.addSystem(&system);
    Recorder* r = world.createObject("r")->add<Recorder>(&journal);
    r->startSequence(everyFrame(&journal));
    r->startSequence(everyEndOfFrame(&journal));
    // Destruction is asked for in lateUpdate, yet the end-of-frame sequence of the same component
    // still runs and onDestroy comes last, after endFrame. That shows the request is only carried
    // out when the frame is over.
    r->onLateUpdate = [&] { world.destroy(r); };

    world.frame(0.04f);  // two physics steps
    // start comes after beginFrame but before the first fixed step, and in each step the
    // component's fixedUpdate precedes the system's physicsStep.
    EXPECT_EQ(journal, (Journal{"beginFrame", "start", "fixedUpdate", "physicsStep", "fixedUpdate",
                                "physicsStep", "update", "sequence", "lateUpdate", "render",
                                "endOfFrameSequence", "endFrame", "onDestroy"}));
    EXPECT_FLOAT_EQ(system.lastStep, 0.02f);
    // The system is a local while the world belongs to the fixture, so it must be taken out before
    // the world is left with a dangling pointer.
    world.removeSystem(&system);
}

TEST_F(FrameLoopTest, AComponentMadeDuringAFrameStartsBeforeItsFirstUpdateNextFrame) {
    Recorder* spawner = world.createObject("spawner")->add<Recorder>();
    spawner->onUpdate = [&] {
        // update() stores its delta before calling the hook, so the size is 1 in the first update
        // alone and just one late component is made. The spawner has no journal, so what is
        // recorded comes from the late one.
        if (spawner->frameDeltas.size() == 1) world.createObject("late")->add<Recorder>(&journal);
    };
    world.frame(0.02f);
    EXPECT_TRUE(journal.empty()) << "no calls in the frame it was made in";
    world.frame(0.02f);
    EXPECT_EQ(journal, (Journal{"start", "fixedUpdate", "update", "lateUpdate"}));
}

// Classes that override only some frame calls, one through a base class of its own.
class LateOnly : public Component {
    HOST_COMPONENT(LateOnly)
public:
    Journal* journal = nullptr;
    void lateUpdate() override { journal->push_back("late:" + object().name()); }
};
// Has no HOST_COMPONENT of its own; the class derived from it does. The override must therefore be
// found through inheritance, not just in the registered class itself.
class UpdatingBase : public Component {
public:
    Journal* journal = nullptr;
    void update() override { journal->push_back("update:" + object().name()); }
};
class InheritsUpdate : public UpdatingBase {
    HOST_COMPONENT(InheritsUpdate)
};

TEST_F(FrameLoopTest, EachFrameCallReachesTheClassesThatOverrideItInCreationOrder) {
    auto* a = world.createObject("a")->add<InheritsUpdate>();
    auto* b = world.createObject("b")->add<LateOnly>();
    auto* c = world.createObject("c")->add<InheritsUpdate>();
    auto* d = world.createObject("d")->add<LateOnly>();
    for (auto* u : {static_cast<UpdatingBase*>(a), static_cast<UpdatingBase*>(c)}) u->journal = &journal;
    b->journal = d->journal = &journal;
    world.frame(0.02f);
    // Both updates come before both late updates: the loop finishes one kind of call for all
    // components before it begins the next.
    EXPECT_EQ(journal, (Journal{"update:a", "update:c", "late:b", "late:d"}));

    journal.clear();
    c->object().setActive(false);
    b->setEnabled(false);
    // Asked for between frames, so the next frame is the one that completes it, and even in that
    // frame the object gets no update.
    world.destroy(&a->object());
    world.frame(0.02f);
    EXPECT_EQ(journal, (Journal{"late:d"})) << "hidden, switched off and destroyed ones get no calls";
    journal.clear();
    // By now the destroyed object is really gone, so this checks that the call lists still work
    // after the removal.
    world.frame(0.02f);
    EXPECT_EQ(journal, (Journal{"late:d"}));
}

struct StepCase {
    float frameTime;
    std::vector<int> stepsPerFrame;
};

TEST_F(FrameLoopTest, FixedStepsComeFromAnAccumulatorOfGameTime) {
    // Worked for 0.05: the first frame takes two steps of 0.02 and leaves 0.01, the next has 0.06
    // and takes three. At 1/60 the sixth frame brings the remainder to just 0.02, so that sum must
    // count as a full step despite float rounding.
    const StepCase cases[] = {
        {0.05f, {2, 3, 2, 3, 2, 3, 2, 3}},
        {0.01f, {0, 1, 0, 1, 0, 1}},
        {0.02f, {1, 1, 1, 1}},
        {0.03f, {1, 2, 1, 2, 1, 2}},
        {1.0f / 60, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
        {0.1f, {5, 5, 5}},
    };
    for (const auto& c : cases) {
        World w;
        Recorder* r = w.createObject("r")->add<Recorder>();
        w.frame(0);  // start
        std::vector<int> got;
        for (std::size_t f = 0; f < c.stepsPerFrame.size(); ++f) {
            const int before = r->fixedCalls;
            w.frame(c.frameTime);
            got.push_back(r->fixedCalls - before);
        }
        EXPECT_EQ(got, c.stepsPerFrame) << "frame time " << c.frameTime;
    }
}

TEST_F(FrameLoopTest, ManyFramesKeepTheStepCountInLineWithGameTime) {
    Recorder* r = world.createObject("r")->add<Recorder>();
    // 6000 frames of 1/60 s are 100 s, or 5000 steps of 0.02. One step of slack allows for
    // rounding at the last boundary, while an error that grew with each frame would show.
    for (int f = 0; f < 6000; ++f) world.frame(1.0f / 60);
    EXPECT_NEAR(world.time().time(), 100.0, 1e-3);
    EXPECT_NEAR(r->fixedCalls, 5000, 1);
}

TEST_F(FrameLoopTest, DeltaTimeIsTheFixedStepInsidePhysicsSteps) {
    Recorder* r = world.createObject("r")->add<Recorder>();
    world.time().setTimeScale(0.5f);
    for (int f = 0; f < 4; ++f) world.frame(0.1f);
    // The loops below would pass on empty lists, so make sure steps were taken at all. Four frames
    // of 0.1 s at half speed give 0.05 s each, 0.2 s together, hence ten steps.
    ASSERT_FALSE(r->fixedDeltas.empty());
    for (float d : r->fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
    for (float d : r->frameDeltas) EXPECT_FLOAT_EQ(d, 0.05f);
    EXPECT_EQ(r->fixedCalls, 10) << "0.2 s of game time";
}

struct ScaleCase {
    float scale;
    float frameTime;
    int frames;
    double gameTime;
    float deltaTime;
    int physicsSteps;
};

TEST_F(FrameLoopTest, TimeScaleScalesGameTimeFrameTimeAndPhysicsButNotRealTime) {
    // At scale 0.5, ten frames give 0.25 s, which is 12.5 steps, so 12 run and half a step stays
    // behind. At scale 0 update() is still called, with a delta of 0.
    const ScaleCase cases[] = {
        {1.0f, 0.05f, 10, 0.5, 0.05f, 25},
        {0.5f, 0.05f, 10, 0.25, 0.025f, 12},
        {0.0f, 0.05f, 10, 0.0, 0.0f, 0},
        {2.0f, 0.01f, 10, 0.2, 0.02f, 10},
    };
    for (const auto& c : cases) {
        World w;
        Recorder* r = w.createObject("r")->add<Recorder>();
        // Gets start() out of the way at normal scale without adding any time to the accumulator.
        w.frame(0);
        w.time().setTimeScale(c.scale);
        const int before = r->fixedCalls;
        for (int f = 0; f < c.frames; ++f) w.frame(c.frameTime);
        const auto& t = w.time();
        EXPECT_NEAR(t.time(), c.gameTime, 1e-5) << "scale " << c.scale;
        EXPECT_FLOAT_EQ(t.deltaTime(), c.deltaTime) << "scale " << c.scale;
        EXPECT_FLOAT_EQ(r->frameDeltas.back(), c.deltaTime) << "scale " << c.scale;
        EXPECT_NEAR(r->fixedCalls - before, c.physicsSteps, 0) << "scale " << c.scale;
        EXPECT_NEAR(t.realtime(), c.frames * c.frameTime, 1e-5) << "scale " << c.scale;
        EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), c.frameTime) << "scale " << c.scale;
    }
}

TEST_F(FrameLoopTest, FrameTimeAndRealTimeAreSeparate) {
    world.frame(0.02f, 0.5f);
    EXPECT_NEAR(world.time().time(), 0.02, 1e-6);
    EXPECT_NEAR(world.time().realtime(), 0.5, 1e-6);
    EXPECT_EQ(world.time().frameCount(), 1u);
    // Ten frames of 0.1 s on top of the one above make 11, and real time goes from 0.5 to 1.5.
    world.run(1.0f, 0.1f);
    EXPECT_EQ(world.time().frameCount(), 11u);
    EXPECT_NEAR(world.time().realtime(), 1.5, 1e-5);
}

TEST_F(FrameLoopTest, ABrokenFrameTimeDoesNotRunTimeBackwards) {
    Recorder* r = world.createObject("r")->add<Recorder>();
    world.frame(0.1f);
    // Negative, NaN and infinite times must count as zero for both clocks. A NaN or infinity that
    // got into the accumulator would stay there, so the good frame at the end checks that exactly
    // one more step follows the first five.
    for (float bad : {-0.5f, std::nanf(""), INFINITY}) {
        world.frame(bad, bad);
        EXPECT_NEAR(world.time().time(), 0.1, 1e-6) << bad;
        EXPECT_NEAR(world.time().realtime(), 0.1, 1e-6) << bad;
        EXPECT_EQ(world.time().deltaTime(), 0.0f) << bad;
    }
    EXPECT_EQ(r->fixedCalls, 5);
    world.frame(0.02f);
    EXPECT_EQ(r->fixedCalls, 6);
}

TEST_F(FrameLoopTest, HeldPlayStandsStillWhateverTheScaleUntilItsLastHoldGoes) {
    Recorder* r = world.createObject("r")->add<Recorder>();
    Recorder* holder = world.createObject("holder")->add<Recorder>();
    world.frame(0.02f);
    world.time().setTimeScale(0.5f);
    host::Time& t = world.time();
    t.holdPlay(holder, "cover", true);
    t.holdPlay(holder, "cover", true);  // the same hold again
    // The holder is just an address used as an identity; it need not be a component.
    t.holdPlay(&journal, "advert", true);
    EXPECT_EQ(t.playHolds(), (std::vector<std::string>{"cover", "advert"}));
    EXPECT_TRUE(t.playHeldBesides("cover"));
    const int steps = r->fixedCalls;
    // 50 frames of 0.02 s add 1 s of real time to the 0.02 s before them.
    for (int i = 0; i < 50; ++i) world.frame(0.02f);
    EXPECT_NEAR(t.time(), 0.02, 1e-6) << "game time stands still";
    EXPECT_EQ(r->fixedCalls, steps) << "and so does physics";
    EXPECT_EQ(r->frameDeltas.back(), 0.0f);
    EXPECT_NEAR(t.realtime(), 1.02, 1e-5) << "real time goes on";
    EXPECT_EQ(t.timeScale(), 0.5f) << "the scale is left to whoever set it";

    t.holdPlay(&journal, "advert", false);
    EXPECT_FALSE(t.playHeldBesides("cover"));
    world.frame(0.02f);
    EXPECT_NEAR(t.time(), 0.02, 1e-6) << "one hold is left";
    // A destroyed holder's holds go with it.
    world.destroy(holder);
    world.frame(0.02f);
    EXPECT_FALSE(t.playHeld());
    // The holder went at the end of the previous frame, which was therefore still held. Only this
    // one moves the clock, by 0.02 at half scale: 0.02 + 0.01 = 0.03.
    world.frame(0.02f);
    EXPECT_NEAR(t.time(), 0.03, 1e-6);
    EXPECT_FLOAT_EQ(r->frameDeltas.back(), 0.01f);
}

}  // namespace
