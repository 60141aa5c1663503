// Accidents in a running level: the player's truck driven by the physics into parked cars and
// course obstacles, the wallet at the fuel station, the indicators, the notices and the totals.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "economy/EconomyRegistration.h"
#include "economy/FuelStation.h"
#include "host/Math.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/Registry.h"
#include "host/World.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/Light.h"
#include "host/ui/Label.h"
#include "missions/AccidentsRegistration.h"
#include "missions/CollisionItem.h"
#include "missions/CollisionItemCar.h"
#include "missions/LevelFixture.h"
#include "missions/kapatkaza.h"
#include "missions/kazahesapla.h"

namespace missionstest {
namespace {

using host::Object;
using host::Vec3;
namespace keys = host::keys;

// Causes accidents with real physics: ram() gives a body speed and lets it run into a car or
// obstacle, whose component reports the hit to the level's manager, pm. The tests then read the
// manager, the fuel station, the stored totals, the labels and the lights. The manager component
// disappears when the level fails, so the fixture keeps its own pointers to the objects needed
// afterwards, and pm must not be used from then on. Timing matters throughout, since a target that
// was hit ignores further hits for three seconds and each ram() takes about half a second of game
// time.
constexpr float kRamSpeed = 10;
constexpr float kRunUp = 4;     // metres between the bumpers before a ram
constexpr int kRamFrames = 30;  // half a second: the run-up is closed in 0.4 s
constexpr float kCarRow = 10;   // z of the parked cars and obstacles
// Targets and truck are both 2 wide, so a truck lined up with one target stays 6 metres clear of
// the next.
constexpr float kCarGap = 8;    // x between two of them
constexpr int kStartingMoney = 1000;

// Lays out one row of targets: five cars at x 0, 8, 16, 24 and 32, and four obstacles at x -8,
// -16, -24 and -32. The truck and the traffic body wait 40 metres in front of the row.
class AccidentFixture : public LevelFixture {
protected:
    AccidentFixture() {
        // Each group is registered only if one of its classes is still unknown, so classes the
        // registry already has are not registered twice.
        if (!engine->registry.find("CollisionItemCar")) game::registerAccidents(engine->registry);
        if (!engine->registry.find("FuelStation")) game::registerEconomy(engine->registry);
        alarmClip = host::addClip(engine->assets, std::make_shared<host::AudioClip>("alarm", 1.0f));
        carAlarmClip = host::addClip(engine->assets, std::make_shared<host::AudioClip>("car alarm", 1.0f));

        auto* alarm = world.createObject("Alarm")->add<host::AudioSource>();
        // Without this the source could start by itself and spoil the tests that count how often
        // the alarm was started.
        alarm->playOnAwake = false;
        alarm->clip = alarmClip;
        pm->AlarmSound = alarm;
        pm->CollistionCountText->text = "0";

        // Stored before the station is created, so the station begins with this amount.
        prefs.setInt(keys::kTotalMoneyKey, kStartingMoney);
        station = world.createObject("Station")->add<game::FuelStation>();
        station->totalMoneyText = label("Money");
        // The scene shows the station's accident screen as the manager's notice.
        station->kazaekran = pm->kazabilgi;
        // Car fines reach the wallet display through this link; one test clears it to check that
        // the stored money is still charged.
        pm->yakit = station;

        truck = &truckBody->object();
        truck->add<host::Collider>()->size = {2, 2, 4};
        truck->setPosition(parkedAt(0));
        // Same collider as the truck, so in the tests that use it the tag makes the difference and
        // not the shape.
        traffic = world.createObject("Traffic");
        traffic->setTag("Traffic");
        traffic->add<host::Rigidbody>();
        traffic->add<host::Collider>()->size = {2, 2, 4};
        traffic->setPosition(parkedAt(-60));

        for (int i = 0; i < 5; ++i) cars.push_back(car(i));
        for (int i = 0; i < 4; ++i) obstacles.push_back(obstacle(i));
        // Kept apart: the manager itself is gone once the level failed.
        failedMenu = pm->FailedMenu;
        finishMenu = pm->FinishMenu;
        controller = pm->Controller;
        notice = pm->kazabilgi;
        counter = pm->CollistionCountText;
        frames(1);
    }

    static Vec3 parkedAt(float x) { return {x, 0, -30}; }

    // Car i stands at x = 8 * i. Its two lamps are lit from the start, which is why lampsOn() is
    // true for a car that was never hit.
    game::CollisionItemCar* car(int i) {
        Object* o = world.createObject("Car " + std::to_string(i));
        o->setPosition({kCarGap * static_cast<float>(i), 0, kCarRow});
        o->add<host::Collider>()->size = {2, 2, 2};
        auto* own = o->add<host::AudioSource>();
        own->playOnAwake = false;
        own->clip = carAlarmClip;
        auto* item = o->add<game::CollisionItemCar>();
        for (int k = 0; k < 2; ++k)
            item->AlarmLights.push_back(world.createObject("Lamp", o)->add<host::Light>());
        return item;
    }
    // Counts from i + 1 on the negative side, so obstacle 0 stands at x -8 and not on top of car 0
    // at x 0.
    game::CollisionItem* obstacle(int i) {
        Object* o = world.createObject("Cone " + std::to_string(i));
        o->setPosition({-kCarGap * static_cast<float>(i + 1), 0, kCarRow});
        o->add<host::Collider>()->size = {2, 2, 2};
        return o->add<game::CollisionItem>();
    }

    // Drives `driver` from a run-up straight into `target`, then takes it back out of reach.
    void ram(host::Component* target, Object* driver = nullptr, float runUp = kRunUp) {
        if (!driver) driver = truck;
        auto* body = driver->get<host::Rigidbody>();
        const Vec3 at = target->object().position();
        // Subtracts half the target's depth (1) and half the truck's length (2), so runUp is the
        // free space between the bumpers. With the row at z 10 and a run-up of 4 the truck starts
        // at z 3: its front is at 5 and the target's face at 9.
        body->teleport({at.x, 0, at.z - 1 - 2 - runUp}, 0);
        body->setVelocity({0, 0, kRamSpeed});
        frames(kRamFrames);
        // Stopping and moving the body away ends the contact, so the next ram is a new collision.
        // The last frame lets the physics notice the separation.
        body->setVelocity({});
        body->teleport(parkedAt(at.x), 0);
        frames(1);
    }
    // Takes a fresh target for each letter, C for the next car and anything else for the next
    // obstacle, so no hit falls into a pause left by this same call. at() throws if a string asks
    // for more than five cars or four obstacles.
    void hits(const std::string& kinds) {
        int c = 0, o = 0;
        for (char k : kinds) {
            if (k == 'C')
                ram(cars.at(c++));
            else
                ram(obstacles.at(o++));
        }
    }
    // Frames are a sixtieth of a second. Adding 0.5 rounds to the nearest frame, so 1.9 s gives
    // 114 even if the float product lands just below it.
    void waitSeconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    double now() const { return world.time().time(); }
    bool failed() const { return failedMenu->activeSelf(); }
    // The counter text, which outlives the manager.
    int count() const { return std::stoi(counter->text); }
    // Looks the component up again on its object, because pm would point to a destroyed component
    // once the level failed.
    bool managerGone() const { return manager->get<game::ParkingManager>() == nullptr; }
    // There are six indicators, 0 to 5; number 0 is the one shown before any accident.
    std::vector<bool> oneHot(int shownIndex) const {
        std::vector<bool> out(6, false);
        out[static_cast<std::size_t>(shownIndex)] = true;
        return out;
    }
    bool lampsOn(const game::CollisionItemCar* c) const {
        return c->AlarmLights[0]->enabled() && c->AlarmLights[1]->enabled();
    }

    host::AudioClip* alarmClip = nullptr;
    host::AudioClip* carAlarmClip = nullptr;
    game::FuelStation* station = nullptr;
    Object* truck = nullptr;
    Object* traffic = nullptr;
    std::vector<game::CollisionItemCar*> cars;
    std::vector<game::CollisionItem*> obstacles;
    Object* failedMenu = nullptr;
    Object* finishMenu = nullptr;
    Object* controller = nullptr;
    Object* notice = nullptr;
    host::Label* counter = nullptr;
};

// ---- what counts ----

TEST_F(AccidentFixture, SameCarWithinThreeSecondsCountsOnceAnotherCarCountsAtOnce) {
    const double first = now();
    ram(cars[0]);
    ASSERT_EQ(pm->CollisionCount, 1) << "the truck never reached the car";
    ram(cars[0]);
    EXPECT_EQ(pm->CollisionCount, 1) << "second hit inside the car's pause";
    ram(cars[1]);
    EXPECT_EQ(pm->CollisionCount, 2) << "the pause belongs to the car that was hit";
    EXPECT_EQ(prefs.getInt(keys::kTotalCollisions), 2);
    // Two counted car hits at 50 each. The ignored hit cost nothing.
    EXPECT_EQ(station->totalMoney, kStartingMoney - 100);

    // The first hit came about 0.4 s after `first`, so the pause ends near 3.4 s. The ram starts
    // at 3.2 s and needs another 0.4 s to arrive, which puts the contact just after the pause.
    waitSeconds(static_cast<float>(first + 3.2 - now()));
    ram(cars[0]);
    EXPECT_EQ(pm->CollisionCount, 3) << "the pause ends after 3 seconds";
}

TEST_F(AccidentFixture, SameObstacleWithinThreeSecondsCountsOnce) {
    ram(obstacles[0]);
    ASSERT_EQ(pm->CollisionCount, 1);
    ram(obstacles[0]);
    ram(obstacles[0]);
    EXPECT_EQ(pm->CollisionCount, 1);
    EXPECT_EQ(prefs.getInt(keys::kTotalCollisions), 1);
    // Three rams took about 1.5 s, so this leads past the three seconds counted from the first
    // hit.
    waitSeconds(2.5f);
    ram(obstacles[0]);
    EXPECT_EQ(pm->CollisionCount, 2);
}

TEST_F(AccidentFixture, BodiesNotTaggedPlayerChangeNothing) {
    ram(cars[0], traffic);
    ram(obstacles[0], traffic);
    EXPECT_EQ(pm->CollisionCount, 0);
    EXPECT_EQ(counter->text, "0");
    EXPECT_EQ(prefs.getInt(keys::kTotalCollisions), 0);
    EXPECT_EQ(station->totalMoney, kStartingMoney);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_EQ(shownIndicators(), oneHot(0));
    EXPECT_EQ(starts("alarm"), 0);
    EXPECT_EQ(starts("car alarm"), 0);
    EXPECT_TRUE(lampsOn(cars[0]));
    // Nor did those hits start a pause: the player's hit right after counts.
    ram(cars[0]);
    ram(obstacles[0]);
    EXPECT_EQ(pm->CollisionCount, 2);
}

// ---- the fifth accident ----

TEST_F(AccidentFixture, FifthAccidentFailsTheLevelAndTheWaitingFinishNeverCompletes) {
    hits("CCCC");
    ASSERT_EQ(pm->CollisionCount, 4);
    ASSERT_FALSE(failed());
    pm->parkets();
    frames(1);  // the first finish check is now waiting its half second
    ASSERT_FALSE(pm->FinisheD);

    // Half a metre at 10 m/s takes 0.05 s, so the fifth accident falls inside the finish check's
    // half second.
    ram(cars[4], nullptr, 0.5f);
    EXPECT_TRUE(failed());
    EXPECT_EQ(prefs.getInt(keys::kTotalFailed), 1);
    EXPECT_EQ(shownIndicators(), oneHot(5));
    EXPECT_EQ(counter->text, "5");
    EXPECT_TRUE(managerGone());
    // The car's link to the manager reads as null after the failure, so it has nobody left to
    // report to.
    EXPECT_EQ(cars[0]->triggerManager, nullptr);

    // Long enough for both the finish check, had it gone on, and the notice's two seconds.
    waitSeconds(3);
    EXPECT_FALSE(finishMenu->activeSelf());
    EXPECT_EQ(prefs.getInt(keys::kTotalPassed), 0);
    EXPECT_EQ(prefs.getInt(keys::kCoins), 0);
    EXPECT_EQ(shownStars(), std::vector<bool>(5, false));
    // The notice of the fifth accident still closes although the manager is gone.
    EXPECT_FALSE(notice->activeSelf());
}

TEST_F(AccidentFixture, HitsAfterTheLevelFailedChangeNothing) {
    hits("CCCCC");
    ASSERT_TRUE(managerGone());
    // Remembered instead of computed, so the test does not depend on the size of the fines.
    const int money = station->totalMoney;
    waitSeconds(3.5f);  // every car is ready again
    ram(cars[0]);
    ram(obstacles[0]);
    EXPECT_EQ(prefs.getInt(keys::kTotalCollisions), 5);
    EXPECT_EQ(prefs.getInt(keys::kTotalFailed), 1);
    EXPECT_EQ(station->totalMoney, money);
}

TEST_F(AccidentFixture, HitsAfterTheLevelWasScoredChangeNothing) {
    ram(cars[0]);
    pm->parkets();
    waitSeconds(1);
    ASSERT_TRUE(pm->FinisheD);
    // One accident was counted before parking, so the reward is the one for a single collision.
    ASSERT_EQ(prefs.getInt(keys::kCoins), pm->CollisionScore1);
    truckBody->setKinematic(false);  // traffic could still push into it; here the truck drives on
    // Car 0 is hit again below; its pause has to be over, or that hit would be ignored for the
    // wrong reason.
    waitSeconds(3);
    // Five more hits would be enough to fail the level if any of them still counted.
    hits("CCCCO");
    EXPECT_EQ(pm->CollisionCount, 1);
    EXPECT_EQ(prefs.getInt(keys::kTotalCollisions), 1);
    EXPECT_EQ(prefs.getInt(keys::kTotalFailed), 0);
    EXPECT_FALSE(failed());
    EXPECT_FALSE(managerGone());
}

// ---- which kind of hit ends the level ----

struct EndCase {
    const char* hits;  // C: a car, O: an obstacle, in this order
    bool ends;
    bool frozen;  // only an obstacle's failure takes the controls and freezes the truck
};

class LevelEnd : public AccidentFixture, public ::testing::WithParamInterface<EndCase> {};

// A hit on an obstacle ends the level from the fourth accident on, a hit on a car only at the
// fifth. So CCCO ends it while OOOC, also four accidents, does not. The count is read from the
// label because pm may be gone.
TEST_P(LevelEnd, TheLimitDependsOnTheKindHitLast) {
    const EndCase& c = GetParam();
    hits(c.hits);
    EXPECT_EQ(count(), static_cast<int>(std::string(c.hits).size()));
    EXPECT_EQ(failed(), c.ends);
    EXPECT_EQ(managerGone(), c.ends);
    EXPECT_EQ(prefs.getInt(keys::kTotalFailed), c.ends ? 1 : 0);
    EXPECT_EQ(controller->activeSelf(), !c.frozen);
    EXPECT_EQ(truckBody->isKinematic(), c.frozen);
}

INSTANTIATE_TEST_SUITE_P(Accidents, LevelEnd,
                         ::testing::Values(EndCase{"CCCO", true, true}, EndCase{"CCCC", false, false},
                                           EndCase{"OOOO", true, true}, EndCase{"OOO", false, false},
                                           EndCase{"OOOC", false, false}, EndCase{"CCCCC", true, false}));

// ---- penalty ----

struct WalletCase {
    int before;
    int after;
};

class Wallet : public AccidentFixture, public ::testing::WithParamInterface<WalletCase> {};

TEST_P(Wallet, ACarAccidentTakesFiftyWhileTheWalletIsAboveZero) {
    // Changed after the station has already run a frame, so the station must pick up the new
    // amount from the store.
    prefs.setInt(keys::kTotalMoneyKey, GetParam().before);
    ram(cars[0]);
    ASSERT_EQ(pm->CollisionCount, 1);
    EXPECT_EQ(station->totalMoney, GetParam().after);
    EXPECT_EQ(prefs.getInt(keys::kTotalMoneyKey), GetParam().after);
    // An obstacle takes nothing.
    ram(obstacles[0]);
    EXPECT_EQ(station->totalMoney, GetParam().after);
}

// The fine is not limited to what is left: 40 becomes -10 and 1 becomes -49. Only a wallet already
// at zero or below is spared.
INSTANTIATE_TEST_SUITE_P(Accidents, Wallet,
                         ::testing::Values(WalletCase{40, -10}, WalletCase{0, 0}, WalletCase{1, -49},
                                           WalletCase{-30, -30}, WalletCase{50, 0}));

TEST_F(AccidentFixture, TheLevelShowsTheFinesTakenInItAndTheResultsToo) {
    // At 50 each these would add 350 to the fines if the level mistook the all-time total for its
    // own.
    prefs.setInt(keys::kTotalCollisions, 7);  // earlier levels' accidents
    auto* fines = label("Fines");
    pm->finesText = fines;
    ram(cars[0]);
    ram(obstacles[0]);
    EXPECT_EQ(pm->fines, 50) << "an obstacle costs no money";
    EXPECT_EQ(fines->text, "-50$");
    EXPECT_EQ(station->totalMoney, kStartingMoney - 50);
    EXPECT_EQ(station->totalMoneyText->text, "950 $");
    ram(cars[1]);
    EXPECT_EQ(fines->text, "-100$");
    // A repair clears the accidents, not the money they cost.
    pm->repairsifir();
    pm->parkets();
    waitSeconds(1);
    ASSERT_TRUE(pm->FinisheD);
    // Two car hits at 50 each; the obstacle adds nothing and the repair takes nothing away.
    EXPECT_EQ(pm->bestTime->text, "100") << "the results' fines are what was taken";
    // The 7 from before plus three hits here. This total includes the obstacle.
    EXPECT_EQ(prefs.getInt(keys::kTotalCollisions), 10);
}

TEST_F(AccidentFixture, AFineNotTakenFromAnEmptyWalletIsNotShown) {
    prefs.setInt(keys::kTotalMoneyKey, 0);
    pm->finesText = label("Fines");
    ram(cars[0]);
    ASSERT_EQ(pm->CollisionCount, 1);
    EXPECT_EQ(prefs.getInt(keys::kTotalMoneyKey), 0);
    EXPECT_EQ(pm->fines, 0);
    // The label is still written after a hit that took no money, so it shows a zero fine and does
    // not stay empty.
    EXPECT_EQ(pm->finesText->text, "-0$");
}

// The other tests charge the fine with a station present; here the manager has to lower the stored
// money itself, and still add 50 to its own sum.
TEST_F(AccidentFixture, WithoutAFuelStationTheFineIsStillTakenFromTheWallet) {
    pm->yakit = nullptr;
    ram(cars[0]);
    ASSERT_EQ(pm->CollisionCount, 1);
    EXPECT_EQ(prefs.getInt(keys::kTotalMoneyKey), kStartingMoney - 50);
    EXPECT_EQ(pm->fines, 50);
}

TEST_F(AccidentFixture, RepairResetsTheCountButNotTheAllTimeTotal) {
    hits("CCC");
    pm->repairsifir();
    EXPECT_EQ(pm->CollisionCount, 0);
    EXPECT_EQ(counter->text, "0");
    EXPECT_EQ(shownIndicators(), oneHot(0));
    EXPECT_EQ(prefs.getInt(keys::kTotalCollisions), 3);

    // Cars 3 and 4 come first because cars 0 to 2 are still in the pause from the hits before the
    // repair.
    ram(cars[3]);
    ram(cars[4]);
    waitSeconds(1.5f);  // cars 0 to 2 are ready again
    ram(cars[0]);
    ram(cars[1]);
    EXPECT_EQ(pm->CollisionCount, 4);
    EXPECT_FALSE(failed()) << "four accidents since the repair";
    ram(cars[2]);
    EXPECT_TRUE(failed());
    // Three accidents before the repair and five after it.
    EXPECT_EQ(prefs.getInt(keys::kTotalCollisions), 8);
}

TEST_F(AccidentFixture, CountersAtTheTopOfTheRangeHoldThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // Both totals start at the largest int, where adding one would overflow.
    prefs.setInt(keys::kTotalCollisions, kMax);
    prefs.setInt(keys::kTotalFailed, kMax);
    // Starts close to the limit so that the level fails within these two rams and the failure
    // total is tried at its maximum too.
    pm->CollisionCount = 4;
    ram(obstacles[0]);
    EXPECT_EQ(prefs.getInt(keys::kTotalCollisions), kMax);
    ram(cars[0]);
    EXPECT_TRUE(failed());
    EXPECT_EQ(prefs.getInt(keys::kTotalCollisions), kMax);
    EXPECT_EQ(prefs.getInt(keys::kTotalFailed), kMax);
}

TEST_F(AccidentFixture, ACountSetAtTheTopOfTheRangeHoldsThere) {
    // Set by the scene: the level fails at the next hit, still counting the most there can be.
    constexpr int kMax = std::numeric_limits<int>::max();
    // One more would overflow to a negative number, which would look like no accidents at all and
    // never reach the limit.
    pm->CollisionCount = kMax;
    ram(obstacles[0]);
    EXPECT_EQ(counter->text, std::to_string(kMax));
    EXPECT_TRUE(failed());
}

// ---- what the player sees and hears ----

TEST_F(AccidentFixture, IndicatorAndCounterFollowEachHit) {
    struct Step {
        char kind;
        const char* text;
        int indicator;
    };
    // An obstacle moves the counter but leaves the indicator where the last car put it.
    const Step steps[] = {{'C', "1", 1}, {'O', "2", 1}, {'C', "3", 3}, {'C', "4", 4}, {'C', "5", 5}};
    int c = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("hit ") + s.text);
        if (s.kind == 'C')
            ram(cars.at(c++));
        else
            ram(obstacles[0]);
        EXPECT_EQ(counter->text, s.text);
        // The indicator follows the total count and not the number of cars hit: the second car is
        // the third accident, so it lights number 3 and number 2 is never shown.
        EXPECT_EQ(shownIndicators(), oneHot(s.indicator));
    }
    EXPECT_TRUE(failed());
}

TEST_F(AccidentFixture, AlarmSoundsOnEveryCountedHitAndTheCarsOwnOnlyOnCars) {
    ram(cars[0]);
    ram(cars[0]);  // in the pause
    ram(obstacles[0]);
    ram(obstacles[0]);  // in the pause
    // One counted hit on the car and one on the obstacle. The two hits inside the pauses are
    // silent.
    EXPECT_EQ(starts("alarm"), 2);
    EXPECT_EQ(starts("car alarm"), 1);
}

// Adds what the lamp tests need: the exact frame of a hit and the times at which a lamp changes.
class Blink : public AccidentFixture {
protected:
    // Game times at which the car's first lamp changed, watched frame by frame for `seconds`.
    std::vector<double> flips(const game::CollisionItemCar* c, float seconds) {
        std::vector<double> out;
        // The lamp is compared once per frame, so a recorded time is exact to one frame.
        bool was = c->AlarmLights[0]->enabled();
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            frames(1);
            const bool is = c->AlarmLights[0]->enabled();
            if (is != was) out.push_back(now());
            was = is;
        }
        return out;
    }
    // Every gap between flips is the delay, give or take the frame each wait ends on.
    static void expectSteadyBeat(const std::vector<double>& times, double delay) {
        // Looks at gaps between neighbours, so fewer than two flips would pass unchecked; callers
        // test the number of flips as well.
        for (std::size_t i = 1; i < times.size(); ++i) {
            EXPECT_GT(times[i] - times[i - 1], delay - 1e-3) << "flip " << i;
            EXPECT_LT(times[i] - times[i - 1], delay + 2.5 * kDt) << "flip " << i;
        }
    }
    // Drives into the car frame by frame and stops the moment the hit is counted.
    void ramUntilCounted(game::CollisionItemCar* c) {
        const int before = pm->CollisionCount;
        const Vec3 at = c->object().position();
        truckBody->teleport({at.x, 0, at.z - 1 - 2 - kRunUp}, 0);
        truckBody->setVelocity({0, 0, kRamSpeed});
        for (int i = 0; i < kRamFrames && pm->CollisionCount == before; ++i) frames(1);
        ASSERT_EQ(pm->CollisionCount, before + 1);
        truckBody->setVelocity({});
        truckBody->teleport(parkedAt(at.x), 0);
    }
};

TEST_F(Blink, EveryLightTogglesAtTheHitAndThenEveryDelayWithoutEnd) {
    cars[0]->AlarmDelay = 0.5f;
    // With one lamp on and one off, toggling swaps them, while switching everything on or off
    // would leave them equal.
    cars[0]->AlarmLights[1]->setEnabled(false);  // each light is toggled, not switched on
    ramUntilCounted(cars[0]);
    const double hit = now();
    EXPECT_FALSE(cars[0]->AlarmLights[0]->enabled());
    EXPECT_TRUE(cars[0]->AlarmLights[1]->enabled());
    // Ends a quarter second after the ninth flip is due and as long before the tenth, so small
    // delays in the waits do not change the number.
    std::vector<double> times = flips(cars[0], 4.75f);
    ASSERT_EQ(times.size(), 9u);  // at 0.5, 1, ... 4.5 s
    EXPECT_NEAR(times[0] - hit, 0.5, 2.5 * kDt);
    expectSteadyBeat(times, 0.5);

    waitSeconds(20);
    // At two flips a second this window holds four or five, depending on where in the beat it
    // begins.
    times = flips(cars[0], 2.25f);
    EXPECT_GE(times.size(), 4u) << "the blinking stopped";
    expectSteadyBeat(times, 0.5);
    EXPECT_TRUE(lampsOn(cars[1])) << "only the car that was hit blinks";
}

TEST_F(Blink, AHitInThePauseStartsNoBlinkingACountedOneStartsAnother) {
    cars[0]->AlarmDelay = 1;
    ramUntilCounted(cars[0]);
    frames(6);
    ram(cars[0]);  // ignored: within the pause
    std::vector<double> times = flips(cars[0], 2.5f);
    EXPECT_GE(times.size(), 2u);
    // A second blink sequence started by the ignored hit would put flips between these beats and
    // shorten the gaps.
    expectSteadyBeat(times, 1);

    // More than 3 seconds after the first hit and about half a second off its beat.
    waitSeconds(0.3f);
    ramUntilCounted(cars[0]);
    // One sequence with a delay of 1 s gives about three flips in 3 seconds and two give about
    // six, so five or more proves both are running.
    times = flips(cars[0], 3);
    EXPECT_GE(times.size(), 5u) << "a second blink sequence flips between the beats of the first";
}

// Measured from the exact frame of the hit and checked a tenth of a second on either side of the
// two seconds.
TEST_F(Blink, TheStationClosesTheNoticeTwoSecondsAfterTheHit) {
    ramUntilCounted(cars[0]);
    ASSERT_TRUE(notice->activeSelf());
    waitSeconds(1.9f);
    EXPECT_TRUE(notice->activeSelf());
    waitSeconds(0.2f);
    EXPECT_FALSE(notice->activeSelf());
}

TEST_F(AccidentFixture, HiddenDuringItsPauseACarCountsAgainOnceThePauseIsOver) {
    ram(cars[0]);
    ASSERT_EQ(pm->CollisionCount, 1);
    cars[0]->object().setActive(false);
    // The car comes back about one second after the start of the first ram, and the next contact
    // follows near 1.4 s, well inside the pause.
    waitSeconds(0.5f);
    cars[0]->object().setActive(true);
    frames(1);
    ram(cars[0]);
    EXPECT_EQ(pm->CollisionCount, 1) << "shown again inside the 3 seconds: still paused";
    // The next contact comes nearly 4 s after the start of the test, past the end of the pause
    // near 3.4 s.
    waitSeconds(2);
    ram(cars[0]);
    EXPECT_EQ(pm->CollisionCount, 2);

    // Shown again only after the pause would have ended.
    ram(obstacles[0]);
    ASSERT_EQ(pm->CollisionCount, 3);
    obstacles[0]->object().setActive(false);
    waitSeconds(4);
    obstacles[0]->object().setActive(true);
    frames(1);
    // The pause ran out while the obstacle was hidden, and it must count as over as soon as the
    // obstacle is back.
    EXPECT_FALSE(obstacles[0]->ignoringHits());
    ram(obstacles[0]);
    // This is the fourth accident and the last hit is on an obstacle, so the level has failed and
    // the label is read instead of pm.
    EXPECT_EQ(count(), 4);
}

// ---- the small displays ----

TEST_F(AccidentFixture, TheAccidentNoticeCloserHidesItsNoticeTwoSecondsAfterItIsFirstShown) {
    Object* notice = panel("Notice", false);
    // This local notice hides the fixture's member of the same name. The closer sits on the very
    // object it closes, so it cannot start before that object is shown.
    notice->add<game::kapatkaza>()->kazas = notice;
    waitSeconds(5);
    EXPECT_FALSE(notice->activeSelf()) << "nothing runs before it is first shown";
    notice->setActive(true);
    waitSeconds(1.9f);
    EXPECT_TRUE(notice->activeSelf());
    waitSeconds(0.2f);
    EXPECT_FALSE(notice->activeSelf());
    // The closer's wait belongs to its start, which happens once, so a later showing stays open.
    notice->setActive(true);
    waitSeconds(3);
    EXPECT_TRUE(notice->activeSelf()) << "only the first showing is closed";
}

struct TotalCase {
    int collisions;
    const char* text;
};

class PenaltyTotal : public AccidentFixture, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(PenaltyTotal, ShowsFiftyForEveryAccidentEver) {
    // Written before the panel is shown, because the text is worked out when the panel first
    // appears.
    prefs.setInt(keys::kTotalCollisions, GetParam().collisions);
    auto* text = label("Total");
    Object* panelObject = panel("Panel", false);
    panelObject->add<game::kazahesapla>()->kaza = text;
    panelObject->setActive(true);  // created when first shown, as a scene's panel is
    EXPECT_EQ(text->text, GetParam().text);
}

// 50000000 accidents at 50 each make 2500000000, more than a 32-bit int can hold, so the product
// needs a wider type.
INSTANTIATE_TEST_SUITE_P(Accidents, PenaltyTotal,
                         ::testing::Values(TotalCase{0, "-0$"}, TotalCase{3, "-150$"},
                                           TotalCase{50000000, "-2500000000$"}));

TEST_F(AccidentFixture, PenaltyTotalCountsTheAccidentsOfThisLevelToo) {
    prefs.setInt(keys::kTotalCollisions, 2);
    hits("CO");
    Object* panelObject = panel("Panel", false);
    auto* k = panelObject->add<game::kazahesapla>();
    k->kaza = label("Total");
    panelObject->setActive(true);  // created when first shown
    // Two earlier accidents plus a car and an obstacle make four at 50 each. Unlike the fines of
    // the level, this sum charges for obstacles too.
    EXPECT_EQ(k->kaza->text, "-200$");
}

// Uses a bare registry without a running level. A class or field registered under another name
// would make find() or field() return null here.
TEST(AccidentsRegistration, ScenesReachEveryFieldByName) {
    host::Registry registry;
    game::registerAccidents(registry);
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"CollisionItemCar", {"triggerManager", "AlarmLights", "AlarmDelay"}},
        {"CollisionItem", {"triggerManager"}},
        {"kazahesapla", {"kaza"}},
        {"kapatkaza", {"kazas"}},
    };
    for (const auto& [cls, fields] : expected) {
        const host::ClassInfo* info = registry.find(cls);
        ASSERT_NE(info, nullptr) << cls;
        for (const auto& f : fields) EXPECT_NE(info->field(f), nullptr) << cls << "." << f;
    }
    // The default blink delay is 1 second for cars whose scene sets none.
    EXPECT_EQ(registry.find("CollisionItemCar")->field("AlarmDelay")->defaultValue.number(), 1.0);
}

}  // namespace
}  // namespace missionstest
