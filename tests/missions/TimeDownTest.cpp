// The stand-alone level clock beside the mission manager.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "host/PrefKeys.h"
#include "missions/LevelFixture.h"

namespace missionstest {
namespace {

// Puts a TimeDown on the fixture's manager object, so two clocks can end the same level. Tests set
// minutes and seconds before stepping time with frames(n), which advances 1/60 s a frame unless a
// second argument gives another length.
class StandAloneClock : public LevelFixture {
protected:
    StandAloneClock() {
        clock = manager->add<game::TimeDown>();
        clock->_text = label("StandAloneClock");
    }
    game::TimeDown* clock = nullptr;
};

TEST_F(StandAloneClock, CountsDownWithoutLeadingZerosAndFailsTheLevelOnce) {
    prefs.setInt(host::keys::kTotalFailed, 2);
    clock->minutes = 1;
    frames(1);
    EXPECT_EQ(clock->_text->text, "1:58");

    // A minute on, the clock switches to 0 minutes and 59 seconds on one frame that keeps
    // the old text, and goes on from there.
    int frame = 1;
    std::string before;
    // The 5000-frame cap ends the loop if the minute never rolls over. Running down 59 s takes
    // about 3540 frames, and the tolerance below leaves room for a few frames of float rounding.
    while (clock->minutes >= 1 && frame < 5000) {
        before = clock->_text->text;
        frames(1);
        ++frame;
    }
    EXPECT_NEAR(frame / 60.0, 59.0, 0.1);
    EXPECT_EQ(clock->minutes, 0.0f);
    EXPECT_EQ(clock->seconds, 59.0f);
    EXPECT_EQ(clock->_text->text, before);
    frames(1);
    EXPECT_EQ(clock->_text->text, "0:58");
    EXPECT_TRUE(pm->enabled());
    EXPECT_EQ(prefs.getInt(host::keys::kTotalFailed), 2);

    // The two frames beyond 59 s allow for rounding that could leave the clock just above zero.
    frames(59 * 60 + 2);
    EXPECT_FALSE(pm->enabled());
    EXPECT_EQ(prefs.getInt(host::keys::kTotalFailed), 3);
    EXPECT_EQ(pm->_text->text, "00:00");
    EXPECT_TRUE(pm->timenedmenu->activeSelf());
    EXPECT_EQ(starts("lost"), 1);

    const std::string last = clock->_text->text;
    frames(300);
    EXPECT_EQ(prefs.getInt(host::keys::kTotalFailed), 3);
    EXPECT_EQ(clock->_text->text, last);
}

TEST_F(StandAloneClock, ShowsMinutesAndWholeSecondsAsTheyAre) {
    clock->minutes = 3;
    clock->seconds = 8.4f;
    frames(1, 1.0f);
    EXPECT_EQ(clock->_text->text, "3:7");
    clock->minutes = 12;
    clock->seconds = 40.5f;
    frames(1, 0.25f);
    EXPECT_EQ(clock->_text->text, "12:40");
    // However large the seconds grow, the text holds the largest whole number.
    clock->seconds = std::numeric_limits<float>::max();
    frames(1);
    EXPECT_EQ(clock->_text->text, "12:2147483647");
}

TEST_F(StandAloneClock, RunsWhenTheManagerHasNoClock) {
    pm->timeLimit = false;
    clock->minutes = 0;
    clock->seconds = 0.5f;
    // 40 frames are about 0.67 s, enough to use up the 0.5 s.
    frames(40);
    EXPECT_FALSE(pm->enabled());
    EXPECT_EQ(prefs.getInt(host::keys::kTotalFailed), 1);
    EXPECT_TRUE(truckBody->isKinematic());
}

TEST_F(StandAloneClock, AnEmptyClockFailsAtOnceWithZeroText) {
    clock->minutes = 0;
    clock->seconds = 0;
    frames(1);
    EXPECT_EQ(clock->_text->text, "0:00");
    EXPECT_EQ(prefs.getInt(host::keys::kTotalFailed), 1);
    frames(10);
    EXPECT_EQ(prefs.getInt(host::keys::kTotalFailed), 1);
}

// The level ends once: a clock that runs out after the level was scored, or after the
// manager's own clock ran out, counts no further failure.
TEST_F(StandAloneClock, RunningOutAfterTheLevelWasScoredChangesNothing) {
    clock->minutes = 0;
    clock->seconds = 1.5f;
    frames(1);
    pm->parkets();
    frames(180);
    // Proves that the clock did run out; otherwise the checks below would also hold for a clock
    // that had merely stopped early.
    EXPECT_LE(clock->seconds, 0.0f);
    EXPECT_EQ(prefs.getInt(host::keys::kTotalPassed), 1);
    EXPECT_TRUE(pm->FinishMenu->activeSelf());
    EXPECT_FALSE(prefs.hasKey(host::keys::kTotalFailed));
    EXPECT_FALSE(pm->timenedmenu->activeSelf());
    EXPECT_EQ(starts("lost"), 0);
}

TEST_F(StandAloneClock, BesideTheManagersOwnClockTheLevelFailsOnce) {
    clock->minutes = 0;
    clock->seconds = 1.5f;
    pm->timeLimit = true;
    // This value runs out about 1 s before the stand-alone clock's 1.5 s, and the 3 s of frames
    // cover both.
    pm->seconds = 0.5f;
    frames(180);
    EXPECT_LE(clock->seconds, 0.0f);
    EXPECT_EQ(prefs.getInt(host::keys::kTotalFailed), 1);
    EXPECT_EQ(starts("lost"), 1);
}

}  // namespace
}  // namespace missionstest
