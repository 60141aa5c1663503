// The level's mission manager: level start, the parking countdown, scoring by accidents,
// best time, level progress, the level clock and the accident indicators.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "host/PrefKeys.h"
#include "host/Registry.h"
#include "missions/LevelFixture.h"

namespace missionstest {
namespace {

namespace keys = host::keys;

using LevelStart = LevelFixture;

// Without a limit the start hides the clock panel. The manager also gets a sound source that is
// neither placed in space (blend 0) nor looping, and that stays silent until a result gives it
// something to play.
TEST_F(LevelStart, HidesTheClockPanelWithoutALimitAndMakesAQuiet2DSource) {
    frames(1);
    EXPECT_FALSE(pm->TimeDownMenu->activeSelf());
    EXPECT_EQ(pm->CountDownText->text, "3");
    host::AudioSource* source = ownSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->spatialBlend, 0.0f);
    EXPECT_FALSE(source->loop);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_FALSE(source->isPlaying());
}

// The stored total spans earlier levels, while the fines belong to this one and start at zero, so
// the 7 must not reach the label.
TEST_F(LevelStart, ShowsNoFinesWhateverEarlierLevelsCost) {
    prefs.setInt(keys::kTotalCollisions, 7);
    pm->finesText = label("Fines");
    frames(1);
    EXPECT_EQ(pm->finesText->text, "-0$");
    EXPECT_EQ(pm->fines, 0);
}

// The panel is switched off first, so finding it active proves that the start turned it on.
TEST_F(LevelStart, ShowsTheClockPanelWhenTheLevelHasALimit) {
    pm->TimeDownMenu->setActive(false);
    pm->timeLimit = true;
    frames(1);
    EXPECT_TRUE(pm->TimeDownMenu->activeSelf());
}

// The 120 frames are two seconds, long enough for the text to drop below 3 if the countdown ran
// while the truck is not parked.
TEST_F(LevelStart, WhileNotParkedTheCountdownHoldsAtThreeAndTheSpotIsWhite) {
    frames(120);
    EXPECT_EQ(pm->CountDownText->text, "3");
    EXPECT_FALSE(pm->TimerCountMen->activeSelf());
    EXPECT_EQ(parkRenderer->material()->color, host::Color::white());
    // The authored material is left alone: only the renderer's own copy is tinted.
    EXPECT_EQ(material->color, host::Color::red());
    EXPECT_FALSE(pm->FinisheD);
    EXPECT_EQ(prefs.getInt(keys::kTotalPassed), 0);
}

// The first parked frame comes after some unparked driving; the countdown shows the whole
// seconds left of the four, cut toward zero and never below zero.
struct CountdownCase {
    // Length in seconds of the one frame that runs after parking, which stands in for many short
    // ones.
    float parkedFrame;
    const char* text;
};

class ParkedCountdown : public LevelFixture, public ::testing::WithParamInterface<CountdownCase> {};

// The countdown takes the frame's length from four seconds and cuts the rest: 4 - 1.5 = 2.5 shows
// 2, and 4 - 3.2 = 0.8 shows 0. A frame of 5 seconds would leave -1, which is held at 0. Even one
// short frame leaves just under four and shows 3.
TEST_P(ParkedCountdown, ShowsWholeSecondsLeft) {
    frames(10);
    pm->parkets();
    engine->frame(GetParam().parkedFrame);
    EXPECT_EQ(pm->CountDownText->text, GetParam().text);
    EXPECT_EQ(parkRenderer->material()->color, host::Color(0, 1, 0, 1));
}

INSTANTIATE_TEST_SUITE_P(Table, ParkedCountdown,
                         ::testing::Values(CountdownCase{kDt, "3"}, CountdownCase{0.4f, "3"},
                                           CountdownCase{1.5f, "2"}, CountdownCase{2.9f, "1"},
                                           CountdownCase{3.2f, "0"}, CountdownCase{5.0f, "0"}));

// Scoring by the number of accidents, with the default rewards.
struct ScoreCase {
    int accidents;
    int reward;
    // Compared character by character, and the spaces around the plus sign differ from row to row.
    const char* text;
    int starShown;  // 1..5
    // Picks which of the two clips must play.
    bool success;
};

class Scoring : public LevelFixture, public ::testing::WithParamInterface<ScoreCase> {};

// The stored totals start above zero, so the test can tell a reward that is added from one that
// overwrites. Level 3 of 9 open is not the newest, so this finish opens no further level.
TEST_P(Scoring, PaysTheRowOfTheTable) {
    const ScoreCase& c = GetParam();
    prefs.setInt(keys::kTruckLevelID, 3);
    prefs.setInt(keys::kTruckLevelNum, 9);
    prefs.setInt(keys::kCoins, 100);
    prefs.setInt(keys::kLevelXP, 7);
    prefs.setInt(keys::kTotalMoneyKey, 500);
    // The count is set directly and no fine is charged with it, which is why the fines on the
    // results read 0 even with five accidents.
    pm->CollisionCount = c.accidents;
    frames(5);
    parkAndWait();
    ASSERT_TRUE(pm->FinisheD);
    EXPECT_TRUE(pm->Score);

    EXPECT_EQ(prefs.getInt(keys::kCoins), 100 + c.reward);
    EXPECT_EQ(prefs.getInt(keys::kLevelXP), 7 + c.reward);
    EXPECT_EQ(prefs.getInt(keys::kTotalMoneyKey), 500 + c.reward) << "the reward is money to spend too";
    EXPECT_EQ(pm->para, c.reward);
    EXPECT_EQ(pm->FinishScoreText->text, c.text);

    // The star objects are alternatives and do not add up: exactly one of the five is shown. The
    // table counts them from 1, so the index is one less.
    std::vector<bool> expectedStars(5, false);
    expectedStars[c.starShown - 1] = true;
    EXPECT_EQ(shownStars(), expectedStars);
    EXPECT_EQ(prefs.getInt(keys::star(3)), c.starShown);

    host::AudioClip* clip = c.success ? success : lost;
    ASSERT_NE(ownSource(), nullptr);
    EXPECT_EQ(ownSource()->clip, clip);
    // The result is announced once, and the other clip must not have started at all.
    EXPECT_EQ(starts(clip->name), 1);
    EXPECT_EQ(starts((c.success ? lost : success)->name), 0);
    const host::SoundEvent* played = engine->audio->lastStarted(clip->name);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->source, "Manager");

    EXPECT_EQ(pm->bestTime->text, "0") << "the fines taken in the level: none was charged";
    // Five frames and the half second before scoring come to about 0.6 seconds, which reads as no
    // whole second.
    EXPECT_EQ(pm->currentTime->text, "00:00") << "the time taken, not the clock's start";
    // A kinematic body no longer answers to forces, so the truck stays where it was scored.
    EXPECT_TRUE(truckBody->isKinematic());

    EXPECT_EQ(prefs.getInt(keys::kTotalPassed), 1);
    // The results take the place of the driving screens, so the countdown and the controls must go
    // when the menu appears.
    EXPECT_TRUE(pm->FinishMenu->activeSelf());
    EXPECT_FALSE(pm->TimerCountMen->activeSelf());
    EXPECT_FALSE(pm->CountDownText->object().activeSelf());
    EXPECT_FALSE(pm->Controller->activeSelf());
}

// Each accident costs one unit of reward and one star, down to a floor of one star: the fourth and
// the fifth both show it, though the fifth pays nothing. The success clip covers up to two
// accidents.
INSTANTIATE_TEST_SUITE_P(Table, Scoring,
                         ::testing::Values(ScoreCase{0, 5, "+5$", 5, true}, ScoreCase{1, 4, "+4$", 4, true},
                                           ScoreCase{2, 3, "+ 3$", 3, true},
                                           ScoreCase{3, 2, " +2$", 2, false},
                                           ScoreCase{4, 1, " +1$", 1, false},
                                           ScoreCase{5, 0, " +0$", 1, false}));

using Finish = LevelFixture;

// The payment comes from the field at scoring time, so 40 replaces the default 3 in the text, the
// coins and the experience. Fines are kept apart: two of 50 appear as 100 in their own label and
// take nothing from the coins.
TEST_F(Finish, PaysTheRewardFieldNotTheDefault) {
    prefs.setInt(keys::kTotalMoneyKey, 1000);
    pm->CollisionCount = 2;
    pm->CollisionScore2 = 40;
    frames(1);
    pm->fine(50);
    pm->fine(50);
    parkAndWait();
    EXPECT_EQ(pm->FinishScoreText->text, "+ 40$");
    EXPECT_EQ(prefs.getInt(keys::kCoins), 40);
    EXPECT_EQ(prefs.getInt(keys::kLevelXP), 40);
    EXPECT_EQ(pm->bestTime->text, "100");
}

TEST_F(Finish, ScoresHalfASecondAfterTheFirstParkedFrameAndOnlyOnce) {
    frames(10);
    pm->parkets();
    frames(30);  // the check starts on the first of these, so it is due on the thirty-first
    EXPECT_FALSE(pm->FinisheD);
    EXPECT_EQ(prefs.getInt(keys::kCoins), 0);
    frames(1);
    EXPECT_TRUE(pm->FinisheD);
    EXPECT_EQ(prefs.getInt(keys::kCoins), 5);

    // Even with the per-frame work running again, the later checks find the level scored.
    pm->FinisheD = false;
    // Two seconds leave room for further half-second checks. Only FinisheD was cleared and Score
    // stays as the scoring left it, so a second payment would show as more than 5 coins.
    frames(120);
    EXPECT_EQ(prefs.getInt(keys::kCoins), 5);
    EXPECT_EQ(prefs.getInt(keys::kLevelXP), 5);
    EXPECT_EQ(prefs.getInt(keys::kTotalPassed), 1);
    EXPECT_EQ(starts("success"), 1);
}

// Parking starts a delayed check, and whether the truck is still in the bay is decided when the
// check falls due, not when it starts.
TEST_F(Finish, ACheckFindsTheTruckGoneAndDoesNothing) {
    frames(10);
    pm->parkets();
    frames(1);
    // Cleared one frame after parking, well before the half second is over, as when the truck
    // rolls out of the bay again.
    pm->isFinish = false;
    frames(120);
    EXPECT_FALSE(pm->FinisheD);
    EXPECT_FALSE(pm->Score);
    EXPECT_EQ(prefs.getInt(keys::kTotalPassed), 0);
    EXPECT_FALSE(pm->FinishMenu->activeSelf());
}

// The reward table ends at five accidents. Six match no row, so coins, text, star and truck body
// stay untouched, yet the finish is counted and the results appear.
TEST_F(Finish, MoreThanFiveAccidentsPayNothingButStillFinish) {
    prefs.setInt(keys::kCoins, 100);
    pm->CollisionCount = 6;
    pm->FinishScoreText->text = "before";
    frames(1);
    parkAndWait();
    EXPECT_EQ(prefs.getInt(keys::kCoins), 100);
    EXPECT_EQ(pm->FinishScoreText->text, "before");
    // No level index is stored in this test, so the level played is index 0.
    EXPECT_FALSE(prefs.hasKey(keys::star(0)));
    EXPECT_FALSE(truckBody->isKinematic());
    EXPECT_EQ(prefs.getInt(keys::kTotalPassed), 1);
    EXPECT_TRUE(pm->FinishMenu->activeSelf());
}

// The loop goes through the whole store, so it also catches a key written without the index or
// with the index of another level, which looking up the expected names would miss.
TEST_F(Finish, LevelKeysCarryTheLevelIndexLast) {
    prefs.setInt(keys::kTruckLevelID, 12);
    pm->minutes = 1;
    frames(1);
    parkAndWait();
    EXPECT_EQ(prefs.getInt("Star12"), 5);
    EXPECT_TRUE(prefs.hasKey("TruckMinutes12"));
    EXPECT_TRUE(prefs.hasKey("TruckSeconds12"));
    for (const auto& [key, value] : prefs.entries()) {
        for (const std::string word : {"Star", "TruckMinutes", "TruckSeconds"}) {
            // A reverse search limited to position 0 can match only at the start of the key, which
            // makes this a prefix test.
            if (key.rfind(word, 0) == 0) {
                EXPECT_EQ(key, word + "12");
            }
        }
    }
}

TEST_F(Finish, AMapWithItsOwnKeysScoresAndOpensItsOwnLevelsOnly) {
    // Map 1 is at level 2 of 4 open; the map with its own keys starts fresh at its level 0.
    prefs.setInt(keys::kTruckLevelID, 2);
    prefs.setInt(keys::kTruckLevelNum, 3);
    // Set before the first frame, so the prefix is in place when the level starts. The level index
    // is looked up under it too: none is stored there, so the map plays level 0 and not the 2 of
    // map 1.
    pm->keyPrefix = "harita3";
    pm->minutes = 1;
    frames(1);
    parkAndWait();
    EXPECT_EQ(prefs.getInt("harita3Star0"), 5);
    EXPECT_TRUE(prefs.hasKey("harita3TruckMinutes0"));
    EXPECT_TRUE(prefs.hasKey("harita3TruckSeconds0"));
    EXPECT_EQ(prefs.getInt("harita3TruckLevelNum"), 2);  // its first level was open unseeded
    EXPECT_EQ(prefs.getInt(keys::kTruckLevelNum), 3);
    EXPECT_FALSE(prefs.hasKey(keys::star(0)));
    EXPECT_FALSE(prefs.hasKey(keys::star(2)));
    EXPECT_FALSE(prefs.hasKey(keys::truckMinutes(2)));
    // The statistics count every map.
    EXPECT_EQ(prefs.getInt(keys::kTotalPassed), 1);
    // The count of passed levels carries no prefix, yet it rises here because the finish opened a
    // new level on this map.
    EXPECT_EQ(prefs.getInt(keys::kPassedLevels), 1);
}

// Finishing level `level` with `open` levels open.
struct ProgressCase {
    int level;
    int open;
    int openAfter;
    int passedAfter;
};

class Progress : public LevelFixture, public ::testing::WithParamInterface<ProgressCase> {};

// A level is the newest when its index plus one equals the number open: index 4 of 5 raises the
// count to 6 and the passed levels from 2 to 3. Index 2 of 5 is a replay, and index 5 of 5 is not
// open yet, so neither changes those two. The total of finishes rises in each case.
TEST_P(Progress, OnlyTheNewestOpenLevelOpensTheNext) {
    const ProgressCase& c = GetParam();
    prefs.setInt(keys::kTruckLevelID, c.level);
    prefs.setInt(keys::kTruckLevelNum, c.open);
    prefs.setInt(keys::kPassedLevels, 2);
    frames(1);
    parkAndWait();
    EXPECT_EQ(prefs.getInt(keys::kTruckLevelNum), c.openAfter);
    EXPECT_EQ(prefs.getInt(keys::kPassedLevels), c.passedAfter);
    EXPECT_EQ(prefs.getInt(keys::kTotalPassed), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, Progress,
                         ::testing::Values(ProgressCase{4, 5, 6, 3}, ProgressCase{2, 5, 5, 2},
                                           ProgressCase{0, 1, 2, 3}, ProgressCase{5, 5, 5, 2}));

// Map 1 gets a star and a time of its own beforehand, so a finish that wrote to the wrong map
// would change them. Its level 7 of 8 is also the newest there, so a mix-up of the counts would
// raise 8 to 9.
TEST_F(Finish, MapTwoKeepsItsOwnKeysAndNeverTouchesMapOnesSlots) {
    // Map 1 stands at its level 8 (index 7) of 8 open; map 2 plays its first level.
    prefs.setInt(keys::kTruckLevelID, 7);
    prefs.setInt(keys::kTruckLevelNum, 8);
    prefs.setInt(keys::star(7), 3);
    prefs.setFloat(keys::truckMinutes(7), 1);
    prefs.setFloat(keys::truckSeconds(7), 12);
    pm->keyPrefix = keys::kMap2Prefix;
    frames(1);
    parkAndWait();
    EXPECT_EQ(prefs.getInt("harita2Star0"), 5);
    EXPECT_TRUE(prefs.hasKey("harita2TruckSeconds0"));
    EXPECT_EQ(prefs.getInt("harita2TruckLevelNum"), 2);
    EXPECT_EQ(prefs.getInt(keys::star(7)), 3);
    EXPECT_EQ(prefs.getFloat(keys::truckMinutes(7)), 1.0f);
    EXPECT_EQ(prefs.getFloat(keys::truckSeconds(7)), 12.0f);
    EXPECT_EQ(prefs.getInt(keys::kTruckLevelNum), 8);
    EXPECT_FALSE(prefs.hasKey(keys::star(0)));
}

// Stars stored before, accidents in the finish, stars stored after.
struct StarsCase {
    int stored;
    int accidents;
    int after;
};

class ReplayStars : public LevelFixture, public ::testing::WithParamInterface<StarsCase> {};

// The stored stars change only upwards. With 5 stored, one accident earns 4 and the 5 stays; with
// 2 stored, two accidents earn 3 and replace it.
TEST_P(ReplayStars, KeepTheBestTheLevelWasGiven) {
    const StarsCase& c = GetParam();
    prefs.setInt(keys::kTruckLevelID, 4);
    // Zero means the level was not finished before, so the key is left out instead of being stored
    // as 0.
    if (c.stored > 0) prefs.setInt(keys::star(4), c.stored);
    pm->CollisionCount = c.accidents;
    frames(1);
    parkAndWait();
    EXPECT_EQ(prefs.getInt(keys::star(4)), c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayStars,
                         ::testing::Values(StarsCase{5, 1, 5}, StarsCase{5, 3, 5}, StarsCase{3, 0, 5},
                                           StarsCase{0, 2, 3}, StarsCase{2, 2, 3}, StarsCase{4, 4, 4}));

// The stored best, the level's clock (or none) and how long the level is driven before the
// park; whether the finish is the new best.
struct BestTimeCase {
    const char* what;
    bool clocked;
    float storedMinutes, storedSeconds;  // 0:00: nothing stored
    float minutes, seconds;              // the clock at the start
    float drive;                         // seconds before parking
    bool newBest;
};

class BestTime : public LevelFixture, public ::testing::WithParamInterface<BestTimeCase> {};

// Each row compares a real finish with a stored time under level 7, so the clock, the delay before
// scoring and the storing all take part, not just the rule that compares two times.
TEST_P(BestTime, IsTheMostTimeLeftOnAClockAndTheLeastTimeTakenWithout) {
    const BestTimeCase& c = GetParam();
    prefs.setInt(keys::kTruckLevelID, 7);
    // Only a pair of plain zeros leaves the keys out. NaN is equal to nothing, zero included, so
    // the rows with NaN do get stored.
    if (!(c.storedMinutes == 0 && c.storedSeconds == 0)) {
        prefs.setFloat(keys::truckMinutes(7), c.storedMinutes);
        prefs.setFloat(keys::truckSeconds(7), c.storedSeconds);
    }
    pm->timeLimit = c.clocked;
    pm->minutes = c.minutes;
    pm->seconds = c.seconds;
    // Rounding to the nearest frame keeps a quotient just under a whole number from losing one:
    // 27.5 seconds make 1650 frames.
    frames(static_cast<int>(std::lround(c.drive / kDt)));
    parkAndWait();
    ASSERT_TRUE(pm->FinisheD);
    const double taken = c.drive + 0.5;  // the drive, then the half second before scoring
    // For a start at 1:46 and a drive of 0.5 seconds, 106 - 1 leaves 105 seconds, or 1:45, which
    // beats the stored 1:30.
    const double finish = c.clocked ? c.minutes * 60 + c.seconds - taken : taken;
    // The stored time is used only when it survives. The rows with NaN or infinity all expect a
    // new best, so those values do not get into the sums below.
    const double best = c.newBest ? finish : double(c.storedMinutes) * 60 + c.storedSeconds;
    const float minutes = prefs.getFloat(keys::truckMinutes(7));
    const float seconds = prefs.getFloat(keys::truckSeconds(7));
    // The time has to be stored split up: 75.5 seconds as 1 minute and 15.5 seconds, not as 0 and
    // 75.5. The tolerance of 0.05 is three frames, enough for the rounding in the added frame
    // times.
    EXPECT_EQ(minutes, std::floor(best / 60)) << "whole minutes";
    EXPECT_NEAR(minutes * 60 + seconds, best, 0.05);
    EXPECT_LT(seconds, 60.0f);
}

// In the rows without a clock the 0:59 start plays no part: a drive of 65 seconds goes past it and
// still counts as 65.5 taken, which beats 1:30 and loses to 0:40. The infinite row adds plus and
// minus infinity, which gives NaN as well.
INSTANTIATE_TEST_SUITE_P(
    Table, BestTime,
    ::testing::Values(BestTimeCase{"more left than 1:30", true, 1, 30, 1, 46, 0.5f, true},
                      BestTimeCase{"less left than 1:30", true, 1, 30, 0, 51, 0.5f, false},
                      BestTimeCase{"a whole minute more", true, 1, 30, 2, 6, 0.5f, true},
                      BestTimeCase{"seconds lose to minutes", true, 1, 10, 0, 59, 0.5f, false},
                      BestTimeCase{"a first clocked finish", true, 0, 0, 0, 59, 0.5f, true},
                      BestTimeCase{"faster than the 0:59 stored", false, 0, 59, 0, 59, 27.5f, true},
                      BestTimeCase{"slower than 0:20", false, 0, 20, 0, 59, 27.5f, false},
                      BestTimeCase{"a first finish without a clock", false, 0, 0, 0, 59, 75, true},
                      BestTimeCase{"minutes first", false, 1, 30, 0, 59, 65, true},
                      BestTimeCase{"a minute slower", false, 0, 40, 0, 59, 65, false},
                      // A best time that is not a number reads as none, and any finish beats it.
                      BestTimeCase{"not a number stored", true, NAN, NAN, 0, 59, 0.5f, true},
                      BestTimeCase{"seconds not a number", true, 1, NAN, 1, 30, 0.5f, true},
                      BestTimeCase{"infinite minutes", false, INFINITY, -INFINITY, 0, 59, 27.5f, true}),
    [](const ::testing::TestParamInfo<BestTimeCase>& info) { return "Case" + std::to_string(info.index); });

// The drive of 27.2 seconds and the half second before scoring make 27.7, which reads 00:27. That
// is slower than the stored 20 seconds, so the two labels must differ.
TEST_F(Finish, TheResultsShowThisFinishsTimeAndTheBestLabelled) {
    auto* title = label("TimeLeftTitle");
    auto* best = label("Best");
    pm->currentTimeTitle = title;
    pm->recordTime = best;
    prefs.setFloat(keys::truckMinutes(0), 0);
    prefs.setFloat(keys::truckSeconds(0), 20);
    frames(static_cast<int>(std::lround(27.2f / kDt)));
    parkAndWait();
    EXPECT_EQ(title->text, "Time taken");
    EXPECT_EQ(pm->currentTime->text, "00:27");
    EXPECT_EQ(best->text, "00:20");
}

// From 1:40 the second of driving and the half second before scoring leave 98.5 seconds, which
// reads 01:38. That is more than the stored 1:02, so the best label must show the new time and not
// the one read at the start.
TEST_F(Finish, AClockedLevelShowsTheTimeLeftAndANewBestAsTheBest) {
    auto* title = label("TimeLeftTitle");
    auto* best = label("Best");
    pm->currentTimeTitle = title;
    pm->recordTime = best;
    pm->timeLimit = true;
    pm->minutes = 1;
    pm->seconds = 40;
    prefs.setFloat(keys::truckMinutes(0), 1);
    prefs.setFloat(keys::truckSeconds(0), 2);
    frames(60);
    parkAndWait();
    EXPECT_EQ(title->text, "Time left");
    EXPECT_EQ(pm->currentTime->text, "01:38");
    EXPECT_EQ(pm->currentTime->text, pm->ReadCurrentTIme());
    EXPECT_EQ(best->text, "01:38");
}

using LevelClock = LevelFixture;

TEST_F(LevelClock, RunsOutFiftyNineSecondsAfterTheStartAndFailsOnce) {
    prefs.setInt(keys::kTotalFailed, 4);
    pm->timeLimit = true;
    frames(1);
    // The clock runs from the first frame: 59 less a sixtieth is 58.98, and the text cuts the
    // fraction.
    EXPECT_EQ(pm->_text->text, "00:58");
    frames(3449);  // 57.5 s
    EXPECT_EQ(pm->_text->text, "00:01");
    frames(89);  // 59 s less a frame
    EXPECT_TRUE(pm->enabled());
    EXPECT_EQ(prefs.getInt(keys::kTotalFailed), 4);

    frames(2);  // the frame sums land within a hair of 59 s: one of these two runs out
    // Running out switches the manager itself off. The two further seconds at the end check that
    // the failure is not counted again and that no pass is added.
    EXPECT_FALSE(pm->enabled());
    EXPECT_EQ(pm->_text->text, "00:00");
    EXPECT_EQ(prefs.getInt(keys::kTotalFailed), 5);
    EXPECT_TRUE(pm->timenedmenu->activeSelf());
    EXPECT_FALSE(pm->TimerCountMen->activeSelf());
    EXPECT_FALSE(pm->CountDownText->object().activeSelf());
    EXPECT_FALSE(pm->Controller->activeSelf());
    EXPECT_TRUE(truckBody->isKinematic());
    EXPECT_EQ(ownSource()->clip, lost);
    EXPECT_EQ(starts("lost"), 1);

    frames(120);
    EXPECT_EQ(prefs.getInt(keys::kTotalFailed), 5);
    EXPECT_EQ(prefs.getInt(keys::kTotalPassed), 0);
}

// Taking a minute sets the seconds to exactly 59, so 1:00 turns into 0:59 within a single frame.
// The text is not rewritten in that frame and goes from 01:00 straight to 00:58 in the next one.
TEST_F(LevelClock, TakesAMinuteWhenTheSecondsRunOutAndKeepsTheTextForThatFrame) {
    pm->timeLimit = true;
    pm->minutes = 1;
    pm->seconds = 0;
    pm->_text->text = "01:00";
    frames(1);
    EXPECT_EQ(pm->minutes, 0.0f);
    EXPECT_EQ(pm->seconds, 59.0f);
    EXPECT_EQ(pm->_text->text, "01:00");
    EXPECT_TRUE(pm->enabled());
    frames(1);
    EXPECT_EQ(pm->_text->text, "00:58");
}

// The clock has 0.3 seconds left but the check falls due half a second after parking, so the
// failure comes first. The check must then find a level that is over: no pass, coins or star may
// be written, and the keys stay absent.
TEST_F(LevelClock, RunningOutWhileTheParkedLevelWaitsToBeScoredLeavesItFailed) {
    prefs.setInt(keys::kTruckLevelID, 2);
    pm->timeLimit = true;
    pm->seconds = 0.3f;
    frames(1);
    pm->parkets();
    frames(60);
    EXPECT_EQ(prefs.getInt(keys::kTotalFailed), 1);
    EXPECT_TRUE(pm->timenedmenu->activeSelf());
    EXPECT_FALSE(pm->Score);
    EXPECT_FALSE(pm->FinishMenu->activeSelf());
    EXPECT_FALSE(prefs.hasKey(keys::kTotalPassed));
    EXPECT_FALSE(prefs.hasKey(keys::kCoins));
    EXPECT_FALSE(prefs.hasKey(keys::star(2)));
    EXPECT_EQ(starts("success"), 0);
}

// Ten seconds pass. The authored minutes and seconds have to stay as they are, since without a
// limit the time taken is what counts.
TEST_F(LevelClock, DoesNotRunWithoutALimit) {
    pm->minutes = 2;
    frames(600);
    EXPECT_EQ(pm->seconds, 59.0f);
    EXPECT_EQ(pm->minutes, 2.0f);
    EXPECT_TRUE(pm->enabled());
}

// Minutes and seconds left and how the clock shows them.
struct ClockTextCase {
    // Plain floats, so the minutes may carry a fraction and the seconds may exceed a minute.
    float minutes, seconds;
    const char* text;
};

class ClockText : public LevelFixture, public ::testing::WithParamInterface<ClockTextCase> {};

TEST_P(ClockText, PadsMinutesAndWholeSeconds) {
    pm->minutes = GetParam().minutes;
    pm->seconds = GetParam().seconds;
    EXPECT_EQ(pm->ReadCurrentTIme(), GetParam().text);
}

// Converting a float beyond the range of int is undefined, so the two huge rows need the value
// limited before it is cast.
INSTANTIATE_TEST_SUITE_P(
    Table, ClockText,
    ::testing::Values(ClockTextCase{3, 7.4f, "03:07"}, ClockTextCase{0, 59, "00:59"},
                      ClockTextCase{0, 0.5f, "00:00"}, ClockTextCase{9, 10, "09:10"},
                      ClockTextCase{10, 9.99f, "10:09"}, ClockTextCase{12, 30.9f, "12:30"},
                      ClockTextCase{1.5f, 5, "01.5:05"},
                      // However large the seconds grow, the text holds
                      // the largest whole number.
                      ClockTextCase{0, std::numeric_limits<float>::max(), "00:2147483647"},
                      ClockTextCase{0, std::numeric_limits<float>::infinity(), "00:2147483647"}));

// Counters of a store played for years (or edited) that stand at an end of the int range: a
// finish holds them there instead of wrapping round to the other end.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct CounterCase {
    const char* what;
    std::vector<std::pair<const char*, int>> stored;
    int reward;  // of a finish without accidents
    // Only the keys named here are checked, so a row lists just the counters it is about.
    std::vector<std::pair<std::string, int>> after;
};

class Counters : public LevelFixture, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(Counters, AFinishHoldsThemAtTheEndsOfTheRange) {
    const CounterCase& c = GetParam();
    SCOPED_TRACE(c.what);
    for (const auto& [key, value] : c.stored) prefs.setInt(key, value);
    pm->CollisionScore0 = c.reward;
    frames(1);
    parkAndWait();
    ASSERT_TRUE(pm->FinisheD);
    for (const auto& [key, value] : c.after) EXPECT_EQ(prefs.getInt(key), value) << key;
}

// Sums past an end stop there: kMax - 2 plus 5 gives kMax, and kMin + 1 less 5 gives kMin. In the
// third row the index plus one equals the open count, so the level is the newest, but the count
// has no room to rise. The star is still stored under the full index.
INSTANTIATE_TEST_SUITE_P(
    Table, Counters,
    ::testing::Values(
        CounterCase{"rewards and finishes at the top",
                    {{keys::kCoins, kMax}, {keys::kLevelXP, kMax - 2}, {keys::kTotalPassed, kMax}},
                    5,
                    {{keys::kCoins, kMax}, {keys::kLevelXP, kMax}, {keys::kTotalPassed, kMax}}},
        CounterCase{"a negative reward at the bottom",
                    {{keys::kCoins, kMin}, {keys::kLevelXP, kMin + 1}},
                    -5,
                    {{keys::kCoins, kMin}, {keys::kLevelXP, kMin}}},
        CounterCase{
            "the newest open level just below the top",
            {{keys::kTruckLevelID, kMax - 1}, {keys::kTruckLevelNum, kMax}, {keys::kPassedLevels, kMax}},
            5,
            {{keys::kTruckLevelNum, kMax}, {keys::kPassedLevels, kMax}, {"Star2147483646", 5}}},
        // Wrapped, the level after the last would be the lowest open count and open a level.
        CounterCase{"the level index at the top opens nothing",
                    {{keys::kTruckLevelID, kMax}, {keys::kTruckLevelNum, kMin}, {keys::kPassedLevels, 3}},
                    5,
                    {{keys::kTruckLevelNum, kMin}, {keys::kPassedLevels, 3}, {"Star2147483647", 5}}}));

TEST_F(LevelClock, ATimeOutHoldsTheFailureCountAtTheTop) {
    prefs.setInt(keys::kTotalFailed, kMax);
    pm->timeLimit = true;
    // Less than one frame, so the clock runs out at once.
    pm->seconds = 0.01f;
    frames(2);
    EXPECT_FALSE(pm->enabled());
    EXPECT_EQ(prefs.getInt(keys::kTotalFailed), kMax);
}

// Accident indicators, called by name as the collision components and buttons do.
struct IndicatorCase {
    const char* operation;
    // Index into the six indicators, where 0 is the one for no accidents.
    int shown;
};

class Indicators : public LevelFixture, public ::testing::WithParamInterface<IndicatorCase> {};

// All six are switched on first, so an operation that shows its own indicator without hiding the
// other five would fail.
TEST_P(Indicators, ShowExactlyOne) {
    frames(1);
    for (auto* o : indicators) o->setActive(true);
    const host::OperationInfo* op = engine->registry.find("ParkingManager")->operation(GetParam().operation);
    ASSERT_NE(op, nullptr);
    op->call(*pm, host::Value::none());
    std::vector<bool> expected(6, false);
    expected[GetParam().shown] = true;
    EXPECT_EQ(shownIndicators(), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Indicators,
                         ::testing::Values(IndicatorCase{"repairsifir", 0}, IndicatorCase{"kazabir", 1},
                                           IndicatorCase{"kazaiki", 2}, IndicatorCase{"kazauc", 3},
                                           IndicatorCase{"kazadort", 4}, IndicatorCase{"kazabes", 5}));

using Repair = LevelFixture;

// Scoring reads the count, so the repair has to reset the number and not just the label: with 3
// left over, the finish would pay 2 instead of 5.
TEST_F(Repair, ClearsTheAccidentsAndTheirCounter) {
    pm->CollisionCount = 3;
    pm->CollistionCountText->text = "3";
    pm->kazauc();
    pm->repairsifir();
    EXPECT_EQ(pm->CollisionCount, 0);
    EXPECT_EQ(pm->CollistionCountText->text, "0");
    // Repaired before parking: the level pays as if nothing happened.
    frames(1);
    parkAndWait();
    EXPECT_EQ(prefs.getInt(keys::kCoins), 5);
}

// Scenes refer to fields and operations by text, so renaming a member or its registration would
// still compile and yet cut the scene off. Spellings such as CollistionCountText and clipSucces
// are part of that contract and have to stay.
TEST(ParkingRegistration, ScenesReachEveryAuthoredFieldByItsName) {
    auto engine = makeTestEngine();
    const host::ClassInfo* info = engine->registry.find("ParkingManager");
    ASSERT_NE(info, nullptr);
    for (const char* name : {"FinishMenu",
                             "TimerCountMen",
                             "Controller",
                             "FailedMenu",
                             "timenedmenu",
                             "CollisionScore0",
                             "CollisionScore1",
                             "CollisionScore2",
                             "CollisionScore3",
                             "CollisionScore4",
                             "CollisionScore5",
                             "isFinish",
                             "FinisheD",
                             "Score",
                             "CountDownText",
                             "CollistionCountText",
                             "FinishScoreText",
                             "CollisionCount",
                             "ParkRenderer",
                             "Helper",
                             "AlarmSound",
                             "kazabilgi",
                             "star1",
                             "star2",
                             "star3",
                             "star4",
                             "star5",
                             "sifir",
                             "bir",
                             "iki",
                             "uc",
                             "dort",
                             "bes",
                             "clipSucces",
                             "clipLost",
                             "timeLimit",
                             "TimeDownMenu",
                             "para",
                             "bestTime",
                             "currentTime",
                             "_text",
                             "seconds",
                             "minutes"})
        EXPECT_NE(info->field(name), nullptr) << name;
    for (const char* name : {"parkets", "repairsifir", "kazabir", "kazaiki", "kazauc", "kazadort", "kazabes",
                             "TimeDown", "TimeFailed"})
        EXPECT_NE(info->operation(name), nullptr) << name;
    // The defaults are the payments the scoring table above expects, from 5 without an accident
    // down to 0 with five.
    const int rewards[] = {5, 4, 3, 2, 1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(info->field("CollisionScore" + std::to_string(i))->defaultValue.number(), rewards[i]);
    EXPECT_EQ(info->field("seconds")->defaultValue.number(), 59);
    EXPECT_EQ(info->field("minutes")->defaultValue.number(), 0);
    EXPECT_FALSE(info->field("timeLimit")->defaultValue.b);
    // The kind of a field decides what a scene can put there: a clip is an asset, while the
    // countdown text refers to a Label component.
    EXPECT_EQ(info->field("clipLost")->type.kind, host::FieldKind::Asset);
    EXPECT_EQ(info->field("CountDownText")->type.refType, "Label");

    // TimeDown is the name of a class of its own as well as of an operation on the manager, and
    // its seconds also start at 59.
    const host::ClassInfo* clock = engine->registry.find("TimeDown");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->field("seconds")->defaultValue.number(), 59);
    EXPECT_NE(clock->field("_text"), nullptr);
    EXPECT_NE(clock->field("minutes"), nullptr);
}

}  // namespace
}  // namespace missionstest
