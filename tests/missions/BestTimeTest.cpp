// The rule that decides whether a finish is a level's new best time, and how a time reads.
#include <gtest/gtest.h>

#include "missions/BestTime.h"

namespace game {
namespace {

// The flag turns the comparison round: with a clock more time left wins, without one less time
// taken does. A stored 0:00 means no best yet, so 1:40 taken beats it although zero is the smaller
// number. An equal time is not a new best.
TEST(BestTimeTest, AClockKeepsTheMostTimeLeftAndNoClockTheLeastTimeTaken) {
    const struct {
        const char* what;
        bool clocked;
        LevelTime best, finish;
        bool newBest;
    } cases[] = {
        {"left: nothing stored yet", true, {0, 0}, {0, 12}, true},
        {"left: more seconds", true, {1, 30}, {1, 45}, true},
        {"left: fewer seconds", true, {1, 30}, {1, 10}, false},
        {"left: the same time", true, {1, 30}, {1, 30}, false},
        {"left: a minute more beats more seconds", true, {1, 50}, {2, 5}, true},
        {"left: a minute less loses to more seconds", true, {1, 30}, {0, 59}, false},
        {"taken: nothing stored yet", false, {0, 0}, {1, 40}, true},
        {"taken: faster than the 0:59 a level used to keep", false, {0, 59}, {0, 28}, true},
        {"taken: slower", false, {0, 28}, {0, 59}, false},
        {"taken: the same time", false, {0, 28}, {0, 28}, false},
        {"taken: a minute less beats more seconds", false, {1, 5}, {0, 59}, true},
        {"taken: a minute more loses to fewer seconds", false, {0, 50}, {1, 2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isNewBest(c.clocked, c.best, c.finish), c.newBest);
    }
}

TEST(BestTimeTest, SecondsSplitIntoWholeMinutesAndReadAsTheClockDoes) {
    const struct {
        double total;
        float minutes, seconds;
        const char* text;
    } cases[] = {
        {28.4, 0, 28.4f, "00:28"}, {59.99, 0, 59.99f, "00:59"}, {60, 1, 0, "01:00"},
        {187.4, 3, 7.4f, "03:07"}, {659, 10, 59, "10:59"},      {0, 0, 0, "00:00"},
        {-3, 0, 0, "00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        const LevelTime t = LevelTime::fromSeconds(c.total);
        EXPECT_EQ(t.minutes, c.minutes);
        // Taking the minutes out leaves a small floating-point error in the seconds, so they get a
        // tolerance, while the minutes are whole and compare exactly.
        EXPECT_NEAR(t.seconds, c.seconds, 1e-4);
        EXPECT_EQ(levelTimeText(t), c.text);
    }
    // Exactly zero is the mark for no time, so half a second must still count as one.
    EXPECT_TRUE(LevelTime::fromSeconds(0).none());
    EXPECT_FALSE(LevelTime::fromSeconds(0.5).none());
}

}  // namespace
}  // namespace game
