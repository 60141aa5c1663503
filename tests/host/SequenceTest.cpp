/*
 * Steps a World frame by frame and checks on which frame coroutine sequences resume, in what
 * order, and how they end. The coroutines at the top report through pointers the tests pass in:
 * journal lines, counters, frame numbers and flags set when their locals are destroyed. A test
 * starts them on an Owner component, calls frame() with a chosen frame time and compares what was
 * written. What a sequence may still write to has to stay alive until that sequence has ended or
 * will run no more.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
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
using host::SequenceId;
using host::World;
namespace wait = host::wait;

using Journal = std::vector<std::string>;
using Frame = std::uint64_t;

// Gives the tests a way into the frame: code placed in onUpdate runs in the middle of
// world.frame(), where a sequence start can behave differently from one made between frames.
class Owner : public Component {
    HOST_COMPONENT(Owner)
public:
    std::function<void()> onUpdate, onLateUpdate;
    Journal* journal = nullptr;
    int updates = 0;
    void update() override {
        ++updates;
        // Written before the hook runs, so "update" comes ahead of whatever a sequence started in
        // the hook writes.
        if (journal) journal->push_back("update");
        if (onUpdate) onUpdate();
    }
    void lateUpdate() override {
        if (journal) journal->push_back("lateUpdate");
        if (onLateUpdate) onLateUpdate();
    }
};

// Placed as a local in a coroutine, it sets the flag when the coroutine's state is destroyed,
// whether the body ended, threw or was stopped in a wait. The flag must outlive the coroutine.
struct Witness {
    bool* destroyed;
    ~Witness() { *destroyed = true; }
};

// Stores the frame number on resuming. The tests preset it to 0 and read 0 as "not resumed yet",
// so they must start from a World whose count will be above 0 by then. timeAt may be null.
Sequence waitGame(double seconds, const World* w, Frame* resumedAt, double* timeAt) {
    co_await wait::seconds(seconds);
    *resumedAt = w->time().frameCount();
    if (timeAt) *timeAt = w->time().time();
}

Sequence waitReal(double seconds, const World* w, Frame* resumedAt) {
    co_await wait::realSeconds(seconds);
    *resumedAt = w->time().frameCount();
}

// Has no end of its own, so it goes on until it is stopped or its owner goes. The count rises
// after the wait, so n stays 0 until the first resume.
Sequence countFrames(int* n, bool* localsGone) {
    Witness witness{localsGone};
    for (;;) {
        co_await wait::frame();
        ++*n;
    }
}

Sequence atEndOfFrame(Journal* j) {
    co_await wait::endOfFrame();
    j->push_back("endOfFrame");
}

Sequence endOfEveryFrame(int* n, const World* w, std::vector<Frame>* frames) {
    for (;;) {
        co_await wait::endOfFrame();
        ++*n;
        frames->push_back(w->time().frameCount());
    }
}

// The lambda copies the pointer and not the value, so a later change of the flag is seen the next
// time the condition is checked.
Sequence untilTrue(const bool* flag, const World* w, Frame* resumedAt) {
    co_await wait::until([flag] { return *flag; });
    *resumedAt = w->time().frameCount();
}

// With frames at 0 the loop awaits nothing and the body runs straight through to "child ends".
Sequence child(Journal* j, int frames, bool* localsGone) {
    Witness witness{localsGone};
    j->push_back("child begins");
    for (int i = 0; i < frames; ++i) co_await wait::frame();
    j->push_back("child ends");
}

// The child is a temporary of the await expression, so it lives inside the parent's state for as
// long as the parent waits. Each has its own flag, which lets the tests see both being freed.
Sequence parent(Journal* j, int childFrames, bool* parentGone, bool* childGone) {
    Witness witness{parentGone};
    j->push_back("parent begins");
    co_await child(j, childFrames, childGone);
    j->push_back("parent continues");
}

Sequence second(Journal* j, const World* w) {
    j->push_back("second begins " + std::to_string(w->time().frameCount()));
    co_await wait::frame();
    j->push_back("second resumed " + std::to_string(w->time().frameCount()));
}

// The line after startSequence shows when control comes back: second must have run up to its own
// first wait before "first goes on" is written.
Sequence first(Journal* j, Component* owner, const World* w) {
    co_await wait::frame();
    j->push_back("first resumed " + std::to_string(w->time().frameCount()));
    owner->startSequence(second(j, w));
    j->push_back("first goes on");
}

// With frames at 0 it throws before reaching any wait, so the failure happens while startSequence
// is still running.
Sequence failAfterFrames(int frames, bool* localsGone) {
    Witness witness{localsGone};
    for (int i = 0; i < frames; ++i) co_await wait::frame();
    throw std::runtime_error("flat tyre");
}

// Here the throw comes from the condition when it is evaluated, not from a statement of the body
// after a resume.
Sequence failingCondition(bool* localsGone) {
    Witness witness{localsGone};
    co_await wait::until([]() -> bool { throw std::runtime_error("no fuel gauge"); });
}

// Stops its own sequence while its body is running. The statements up to the next wait still run,
// and that wait is never resumed.
Sequence stopsItself(Component* owner, Journal* j) {
    co_await wait::frame();
    owner->stopAllSequences();
    j->push_back("after stopping");
    co_await wait::frame();
    j->push_back("never");
}

// The name is taken by value because the coroutine outlives the call that starts it; a reference
// to the caller's temporary string would dangle after the first wait.
Sequence journalAfter(Journal* j, std::string name, wait::Awaiter w) {
    co_await w;
    j->push_back(name);
}

Sequence journalWhen(Journal* j, std::string name, const bool* flag) {
    co_await wait::until([flag] { return *flag; });
    j->push_back(name);
}

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Log::instance().setEcho(false);
        // The log is shared by the whole process, so lines left by an earlier test could otherwise
        // satisfy logged().
        host::Log::instance().clear();
        owner = world.createObject("garage")->add<Owner>();
        world.frame(0.0f);  // start
    }
    // Matches a part of a line, so the tests don't depend on the full wording of a message.
    static bool logged(const std::string& part) {
        for (auto& line : host::Log::instance().lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Before the world: sequences still running at the end hold pointers to these.
    Journal journal;
    int n = 0;
    bool gone = false;
    World world;
    Owner* owner = nullptr;
};

// framesLater is the distance from the frame count at the start to the count at the resume.
struct GameWaitCase {
    double seconds;
    float frameTime;
    Frame framesLater;
};

TEST_F(SequenceTest, GameTimeWaitResumesOnTheFirstFrameWithEnoughTimeGone) {
    // A wait is due on the first frame whose elapsed time reaches it: 0.25 s at 0.1 s passes 0.1
    // and 0.2 and resumes at 0.3, three frames later. A wait of 0 still takes one frame. Since
    // 0.02f lies slightly below 0.02, five such frames add up to just under 0.1 s, yet the fifth
    // has to count, so the comparison needs a small tolerance.
    const GameWaitCase cases[] = {
        {0.5, 0.1f, 5},  {0.5, 0.2f, 3},   {0.3, 0.1f, 3},       {0.25, 0.1f, 3}, {0.05, 0.02f, 3},
        {0.1, 0.02f, 5}, {1.0, 0.02f, 50}, {1.0, 1.0f / 60, 60}, {0.0, 0.1f, 1},  {2.0, 0.5f, 4},
    };
    for (const auto& c : cases) {
        for (bool fromUpdate : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.seconds << " s at frame time " << c.frameTime
                                            << (fromUpdate ? " from update" : " between frames"));
            Frame startedAt = 0, resumedAt = 0;
            double startTime = 0, resumedTime = 0;
            World w;
            Owner* o = w.createObject("o")->add<Owner>();
            // Moves the frame count to 3, because startedAt uses 0 for "not started" and the hook
            // below would otherwise be unable to tell the two apart.
            for (int f = 0; f < 3; ++f) w.frame(c.frameTime);
            auto begin = [&] {
                startedAt = w.time().frameCount();
                startTime = w.time().time();
                o->startSequence(waitGame(c.seconds, &w, &resumedAt, &resumedTime));
            };
            if (fromUpdate) {
                // The hook runs in each later frame too; the check on startedAt keeps it to a
                // single start.
                o->onUpdate = [&] {
                    if (!startedAt) begin();
                };
            } else {
                begin();
            }
            // The limit turns a wait that never ends into a failed check instead of an endless
            // loop; the longest case needs 60 frames.
            for (int f = 0; f < 200 && !resumedAt; ++f) w.frame(c.frameTime);
            EXPECT_EQ(resumedAt - startedAt, c.framesLater);
            // Allows for the same float rounding that the frame counts above have to absorb.
            EXPECT_GE(resumedTime - startTime, c.seconds - 1e-6);
        }
    }
}

TEST_F(SequenceTest, RealTimeWaitsGoOnWhileGameTimeStandsStill) {
    Frame gameAt = 0, realAt = 0;
    owner->startSequence(waitGame(0.3, &world, &gameAt, nullptr));
    owner->startSequence(waitReal(0.3, &world, &realAt));
    // Scale 0 stops game time, while real time still moves by the 0.1 s given to each frame, so
    // the real wait is due after three frames.
    world.time().setTimeScale(0);
    const Frame begin = world.time().frameCount();
    for (int f = 0; f < 50; ++f) world.frame(0.1f);
    EXPECT_EQ(realAt - begin, 3u);
    EXPECT_EQ(gameAt, 0u) << "frozen at time scale 0";

    world.time().setTimeScale(0.5f);
    const Frame thaw = world.time().frameCount();
    for (int f = 0; f < 10 && !gameAt; ++f) world.frame(0.1f);
    // At scale 0.5 a frame of 0.1 s adds 0.05 s of game time, so 0.3 s needs six frames. The 50
    // frozen frames must have added nothing.
    EXPECT_EQ(gameAt - thaw, 6u) << "half speed: 0.3 s of game time takes 0.6 s";
}

TEST_F(SequenceTest, FrameWaitResumesOncePerFrame) {
    // Starting from update puts the start ahead of the point in the frame where waits resume,
    // which is where a second run in the same frame could slip in.
    owner->onUpdate = [&] {
        if (!n && !gone) owner->startSequence(countFrames(&n, &gone));
        owner->onUpdate = nullptr;
    };
    world.frame(0.02f);
    EXPECT_EQ(n, 0) << "not again in the frame it started in";
    for (int f = 0; f < 5; ++f) world.frame(0.02f);
    EXPECT_EQ(n, 5);
}

// Marks the render stage in the same journal as the component's calls, so a single comparison
// covers the whole order of a frame.
struct RenderNote : host::System {
    explicit RenderNote(Journal& j) : journal(j) {}
    Journal& journal;
    void render(World&) override { journal.push_back("render"); }
};

TEST_F(SequenceTest, EndOfFrameWaitResumesInTheSameFrameAfterTheAfterFrameCalls) {
    owner->journal = &journal;
    RenderNote render(journal);
    world.addSystem(&render);
    owner->onUpdate = [&] {
        owner->startSequence(atEndOfFrame(&journal));
        owner->onUpdate = nullptr;
    };
    world.frame(0.02f);
    // The system is a local handed over by address, so it is taken out before it goes out of
    // scope.
    world.removeSystem(&render);
    EXPECT_EQ(journal, (Journal{"update", "lateUpdate", "render", "endOfFrame"}));
}

TEST_F(SequenceTest, EndOfFrameLoopResumesOncePerFrame) {
    std::vector<Frame> frames;
    int m = 0;
    owner->startSequence(endOfEveryFrame(&m, &world, &frames));
    for (int f = 0; f < 4; ++f) world.frame(0.02f);
    const Frame now = world.time().frameCount();
    // Started between frames, the loop resumes in the very next frame and then once in each, which
    // gives four consecutive numbers ending at the current one.
    EXPECT_EQ(frames, (std::vector<Frame>{now - 3, now - 2, now - 1, now}));
    // The loop would go on writing to m and frames, which are gone before the fixture's world is.
    owner->stopAllSequences();
}

TEST_F(SequenceTest, ConditionWaitResumesOnTheFrameTheConditionHolds) {
    bool ready = false;
    Frame resumedAt = 0;
    owner->startSequence(untilTrue(&ready, &world, &resumedAt));
    for (int f = 0; f < 10; ++f) world.frame(0.02f);
    EXPECT_EQ(resumedAt, 0u);
    Frame flippedAt = 0;
    // The flag flips inside update, so resuming in that same frame shows that the condition is
    // checked after the updates and not before them.
    owner->onUpdate = [&] {
        if (!flippedAt) {
            ready = true;
            flippedAt = world.time().frameCount();
        }
    };
    world.frame(0.02f);
    EXPECT_EQ(resumedAt, flippedAt) << "sequences resume after the frame calls";
}

TEST_F(SequenceTest, AwaitingAChildSequenceResumesTheParentWhenTheChildHasFinished) {
    for (int childFrames : {0, 1, 3}) {
        SCOPED_TRACE(childFrames);
        journal.clear();
        bool parentGone = false, childGone = false;
        owner->startSequence(parent(&journal, childFrames, &parentGone, &childGone));
        // Looked at before any frame has run: with no waits in the child, both bodies finish
        // inside startSequence.
        if (childFrames == 0) {
            EXPECT_EQ(journal, (Journal{"parent begins", "child begins", "child ends", "parent continues"}))
                << "a child that finishes at once does not hold the parent";
        } else {
            EXPECT_EQ(journal, (Journal{"parent begins", "child begins"}));
        }
        int frames = 0;
        while (frames < 20 && (journal.empty() || journal.back() != "parent continues")) {
            world.frame(0.02f);
            ++frames;
            if (frames < childFrames) {
                EXPECT_EQ(journal.size(), 2u);
            }
        }
        EXPECT_EQ(journal, (Journal{"parent begins", "child begins", "child ends", "parent continues"}));
        // Leaves open whether the parent goes on in the frame in which its child ends or in the
        // one after.
        EXPECT_LE(frames, childFrames + 1);
        EXPECT_TRUE(parentGone);
        EXPECT_TRUE(childGone);
    }
    EXPECT_EQ(world.sequences().count(), 0u);
}

TEST_F(SequenceTest, DestroyingTheOwnerEndsAParentAndTheChildItAwaits) {
    bool parentGone = false, childGone = false;
    // A child of 100 frames is certain to be still waiting when its owner goes.
    owner->startSequence(parent(&journal, 100, &parentGone, &childGone));
    world.frame(0.02f);
    world.destroy(owner);
    // The flags are read after one more frame, so the test does not demand that destroy() frees
    // the sequences at once.
    world.frame(0.02f);
    EXPECT_TRUE(parentGone);
    EXPECT_TRUE(childGone);
    EXPECT_EQ(world.sequences().count(), 0u);
    EXPECT_EQ(journal, (Journal{"parent begins", "child begins"}));
}

TEST_F(SequenceTest, StoppingAParentEndsTheChildItAwaits) {
    bool parentGone = false, childGone = false;
    const SequenceId id = owner->startSequence(parent(&journal, 100, &parentGone, &childGone));
    world.frame(0.02f);
    // Unlike destroying the owner, stopping must free parent and child before the call returns, as
    // no frame runs before the checks.
    owner->stopSequence(id);
    EXPECT_TRUE(parentGone);
    EXPECT_TRUE(childGone);
    EXPECT_EQ(world.sequences().count(), 0u);
    for (int f = 0; f < 3; ++f) world.frame(0.02f);
    EXPECT_EQ(journal, (Journal{"parent begins", "child begins"}));
}

TEST_F(SequenceTest, SequenceStartedDuringAnotherRunsAtOnceAndWaitsItsOwnFrame) {
    owner->startSequence(first(&journal, owner, &world));
    world.frame(0.02f);
    world.frame(0.02f);
    // The first of the two frames. Both "first resumed" and "second begins" carry f, and second
    // resumes at f + 1, so a sequence started during the resuming pass is not resumed again in
    // that pass.
    const Frame f = world.time().frameCount() - 1;
    EXPECT_EQ(journal, (Journal{"first resumed " + std::to_string(f), "second begins " + std::to_string(f),
                                "first goes on", "second resumed " + std::to_string(f + 1)}));
}

TEST_F(SequenceTest, StoppingEndsASequenceAndFreesItsLocals) {
    int a = 0, b = 0;
    bool aGone = false, bGone = false;
    const SequenceId ida = owner->startSequence(countFrames(&a, &aGone));
    owner->startSequence(countFrames(&b, &bGone));
    world.frame(0.02f);
    EXPECT_TRUE(world.sequences().isRunning(ida));
    owner->stopSequence(ida);
    EXPECT_TRUE(aGone);
    EXPECT_FALSE(world.sequences().isRunning(ida));
    world.frame(0.02f);
    // Both counted the first frame; the second reached b alone, which shows that stopping by id
    // leaves the owner's other sequences running.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    owner->stopAllSequences();
    EXPECT_TRUE(bGone);
    EXPECT_EQ(world.sequences().count(), 0u);

    owner->startSequence(stopsItself(owner, &journal));
    for (int f = 0; f < 3; ++f) world.frame(0.02f);
    EXPECT_EQ(journal, (Journal{"after stopping"})) << "runs to its next wait, then ends";
    EXPECT_EQ(world.sequences().count(), 0u);
}

// calls lists the frame numbers on which the callback is expected, counted from 1 in a new World.
struct RepeatCase {
    float first, interval, frameTime;
    int frames;
    std::vector<Frame> calls;
};

TEST_F(SequenceTest, RepeatCallsOnTheBeatOfItsSchedule) {
    // The last case has beats at 0, 0.2, 0.4 and 0.6 s with frames at 0.1, 0.2 and so on. Frame 1
    // serves beat 0, then frames 2, 4 and 6 each land on a beat.
    const RepeatCase cases[] = {
        {0.5f, 1.0f, 0.1f, 26, {5, 15, 25}},
        {0.5f, 1.0f, 0.3f, 10, {2, 5, 9}},  // 0.6, 1.5, 2.7: the beat, not 0.6 + 1
        {0.0f, 0.2f, 0.1f, 6, {1, 2, 4, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "/" << c.interval << " at " << c.frameTime);
        std::vector<Frame> calls;
        World w;
        Owner* o = w.createObject("gift")->add<Owner>();
        o->repeat("gift", c.first, c.interval, [&] { calls.push_back(w.time().frameCount()); });
        EXPECT_TRUE(o->isRepeating("gift"));
        for (int f = 0; f < c.frames; ++f) w.frame(c.frameTime);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(SequenceTest, CancelRepeatStopsTheCalls) {
    int calls = 0;
    owner->repeat("tick", 0.1f, 0.1f, [&] { ++calls; });
    // A second repeat on the same owner, to show that cancelling goes by name.
    owner->repeat("other", 0.1f, 0.1f, [] {});
    for (int f = 0; f < 5; ++f) world.frame(0.1f);
    EXPECT_EQ(calls, 5);
    owner->cancelRepeat("tick");
    EXPECT_FALSE(owner->isRepeating("tick"));
    EXPECT_TRUE(owner->isRepeating("other"));
    for (int f = 0; f < 5; ++f) world.frame(0.1f);
    EXPECT_EQ(calls, 5);

    // The callback cancels the very repeat that is calling it, so five more frames add a single
    // call, from 5 to 6.
    owner->repeat("once", 0.1f, 0.1f, [&] {
        ++calls;
        owner->cancelRepeat("once");
    });
    for (int f = 0; f < 5; ++f) world.frame(0.1f);
    EXPECT_EQ(calls, 6) << "cancelled from inside its own call";
    EXPECT_FALSE(owner->isRepeating("once"));
}

TEST_F(SequenceTest, SequencesOfASwitchedOffComponentGoOn) {
    int calls = 0;
    owner->startSequence(countFrames(&n, &gone));
    owner->repeat("gift", 0.02f, 0.02f, [&] { ++calls; });
    // Switching the component off stops its update calls, but neither the sequence nor the repeat,
    // which both keep running once per frame.
    owner->setEnabled(false);
    const int updates = owner->updates;
    for (int f = 0; f < 4; ++f) world.frame(0.02f);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(owner->updates, updates);
}

TEST_F(SequenceTest, AnExceptionEndsOnlyThatSequenceWithALogLine) {
    bool failedGone = false;
    owner->startSequence(countFrames(&n, &gone));
    // Throws on its second frame, while the counting sequence started before it must still reach 4
    // over the four frames.
    const SequenceId failing = owner->startSequence(failAfterFrames(2, &failedGone));
    const int updates = owner->updates;
    for (int f = 0; f < 4; ++f) world.frame(0.02f);
    EXPECT_FALSE(world.sequences().isRunning(failing));
    EXPECT_TRUE(failedGone);
    EXPECT_TRUE(logged("flat tyre"));
    // The line has to name both the component type and its object, so a failure can be traced to
    // its owner.
    EXPECT_TRUE(logged("Owner on garage"));
    EXPECT_EQ(n, 4);
    EXPECT_EQ(owner->updates, updates + 4);

    // Without this the "flat tyre" line from the first failure would satisfy the check below.
    host::Log::instance().clear();
    bool atOnceGone = false;
    EXPECT_EQ(owner->startSequence(failAfterFrames(0, &atOnceGone)), 0u) << "failed before its first wait";
    EXPECT_TRUE(atOnceGone);
    EXPECT_TRUE(logged("flat tyre"));
    EXPECT_EQ(world.sequences().count(), 1u);
}

TEST_F(SequenceTest, AFailingWaitConditionEndsOnlyThatSequence) {
    bool failedGone = false;
    owner->startSequence(countFrames(&n, &gone));
    owner->startSequence(failingCondition(&failedGone));
    for (int f = 0; f < 3; ++f) world.frame(0.02f);
    EXPECT_TRUE(failedGone);
    EXPECT_TRUE(logged("no fuel gauge"));
    EXPECT_EQ(n, 3);
    // The one left is the counting sequence.
    EXPECT_EQ(world.sequences().count(), 1u);
}

TEST_F(SequenceTest, SequenceOnAHiddenObjectDoesNotRun) {
    Object* menu = world.createObject("menu");
    Owner* m = menu->add<Owner>();
    menu->setActive(false);
    // An id of 0 means that nothing was kept running. The refusal is logged with the object's
    // name, and the body does not count a frame later on.
    EXPECT_EQ(m->startSequence(countFrames(&n, &gone)), 0u);
    EXPECT_EQ(world.sequences().count(), 0u);
    EXPECT_TRUE(logged("menu"));
    for (int f = 0; f < 3; ++f) world.frame(0.02f);
    EXPECT_EQ(n, 0);
}

// Waits of every kind that come due on the same frame resume in the order their sequences
// started, whatever their moments; a wait for a moment that is not a number never comes and
// holds up no other, and a stopped timed wait never resumes.
TEST_F(SequenceTest, WaitsDueTogetherResumeInTheOrderTheyStarted) {
    // True from the start, yet the wait still holds until the next frame, where it falls due
    // together with the others.
    const bool yes = true;
    owner->startSequence(journalAfter(&journal, "game 0.05", wait::seconds(0.05)));
    owner->startSequence(journalAfter(&journal, "frame", wait::frame()));
    owner->startSequence(journalWhen(&journal, "condition", &yes));
    owner->startSequence(journalAfter(&journal, "real 0.05", wait::realSeconds(0.05)));
    // Has an earlier moment than "game 0.05" but started after it, so it must come last in the
    // first frame's journal.
    owner->startSequence(journalAfter(&journal, "game 0.01", wait::seconds(0.01)));
    // Comparisons with a NaN are false, so a queue sorted by moment could lose its order over this
    // entry and hold back "game 0.3" behind it.
    owner->startSequence(journalAfter(&journal, "not a number", wait::seconds(std::nan(""))));
    SequenceId stopped = owner->startSequence(journalAfter(&journal, "stopped", wait::seconds(0.01)));
    owner->startSequence(journalAfter(&journal, "game 0.3", wait::seconds(0.3)));
    owner->stopSequence(stopped);
    world.frame(0.1f);
    EXPECT_EQ(journal, (Journal{"game 0.05", "frame", "condition", "real 0.05", "game 0.01"}));
    journal.clear();
    // Brings the total to 0.5 s, which takes in the 0.3 s wait and gives the stopped one ample
    // time to show up if it were still queued.
    for (int f = 0; f < 4; ++f) world.frame(0.1f);
    EXPECT_EQ(journal, (Journal{"game 0.3"}));
    EXPECT_EQ(world.sequences().count(), 1u);  // the one waiting for no moment at all
}

}  // namespace
