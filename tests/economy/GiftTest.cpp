// The daily gift: the packed claim stamp, the gift clock and its countdown text, the claim
// with its reminder, the single instance, and the gift screen's modes.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "economy/DemoSceneController.h"
#include "economy/GiftController.h"
#include "economy/GiftTime.h"
#include "economy/T_Money.h"
#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Log.h"
#include "host/PrefStore.h"
#include "host/notifications/LocalNotifications.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/Label.h"
#include "support/CallByName.h"

namespace gifttest {
namespace {

using game::GiftController;
using game::PeriodType;
using host::DateTime;

// Exercises the gift feature on an engine with an in-memory store and a clock that moves only when
// a test moves it. A claim pays money, raises the picked count and stores a stamp of the current
// moment; the countdown and the due check both measure the period from that stamp against the
// clock. Frames drive the repeated announcements, so tests advance the clock and the frames
// separately. GiftScreen puts a screen with wired labels and buttons on top of the controller.
DateTime at(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    DateTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    t.millisecond = ms;
    return t;
}

TEST(GiftTime, PacksLocalTimeAsUtcTicksWithTheLocalKind) {
    // 12:00:00.250 at UTC+3 is 09:00:00.250 UTC: 639336996002500000 ticks, and the kind bits.
    const std::int64_t packed = game::packLocalTime(at(2026, 12, 24, 12, 0, 0, 250), 180);
    // The top bit marks the local kind and the ticks fill the bits below: -9223372036854775808
    // plus 639336996002500000 gives this value. That bit is also why the stamp is negative and
    // must be read as a signed number.
    EXPECT_EQ(packed, -8584035040852275808LL);
    EXPECT_EQ(game::packedText(packed), "-8584035040852275808");
    EXPECT_LT(packed, 0);
    std::int64_t back = 0;
    ASSERT_TRUE(game::unpackToLocalMilliseconds(packed, 180, back));
    EXPECT_EQ(back, game::localMilliseconds(at(2026, 12, 24, 12, 0, 0, 250)));
    // Read after a move to UTC+1: the same moment, two hours earlier on the clock.
    ASSERT_TRUE(game::unpackToLocalMilliseconds(packed, 60, back));
    EXPECT_EQ(back, game::localMilliseconds(at(2026, 12, 24, 10, 0, 0, 250)));
}

TEST(GiftTime, ReadsOnlyWholeNumbersThatHoldADate) {
    std::int64_t v = 0, ms = 0;
    // Covers an empty text, letters, digits followed by something else, and a number too large for
    // 64 bits. For 12x the whole text is refused; the leading 12 is not taken.
    for (const char* bad : {"", "abc", "12x", "99999999999999999999"})
        EXPECT_FALSE(game::parsePacked(bad, v)) << bad;
    ASSERT_TRUE(game::parsePacked("-8584035040852275808", v));
    // Parsing and unpacking fail separately: a text can be a well-formed number and still hold no
    // date, so both results have to be checked.
    EXPECT_TRUE(game::unpackToLocalMilliseconds(v, 0, ms));
    // Ticks past the year 9999 hold no date.
    EXPECT_FALSE(
        game::unpackToLocalMilliseconds(static_cast<std::int64_t>((std::uint64_t{1} << 62) - 1), 0, ms));
}

class GiftFixture : public ::testing::Test {
protected:
    GiftFixture()
        : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)) {
        host::Log::instance().setEcho(false);
        engine->manualClock.set(at(2026, 12, 24, 12, 0, 0));
        engine->manualClock.setUtcOffset(180);
        // Changing the offset keeps the moment and moves the reading, as the time zone test shows
        // when 12:00 turns into 10:00. Setting the time again makes the clock read 12:00 at UTC+3.
        engine->manualClock.set(at(2026, 12, 24, 12, 0, 0));
    }
    host::World& world() { return engine->world; }
    host::PrefStore& prefs() { return *engine->prefs; }
    // Frames leave manualClock where it is: they move scheduled work on, while the gift's due time
    // depends on the clock. The default step of 0.25 s makes four frames a second.
    void frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    // The fields are set before the frame because the controller works out totalTimeInSeconds from
    // them when it starts; a later change of period is made through Init.
    GiftController* controller(int period, PeriodType type) {
        auto* g = world().createObject("Gifts")->add<GiftController>();
        g->period = period;
        g->periodType = type;
        frames(1);
        return g;
    }
    const std::vector<host::ScheduledNotification>& reminders() { return engine->notifications->scheduled(); }

    std::unique_ptr<host::Engine> engine;
};

TEST_F(GiftFixture, CountdownTextFormats) {
    auto* g = controller(1, PeriodType::Days);
    // With no gift picked yet the first one is due at once, so a count of one is needed for the
    // countdown to use the stamp.
    prefs().setInt(GiftController::NumberOfPickedGiftsKey, 1);
    struct Case {
        DateTime claimed;
        const char* text;
    } cases[] = {
        {at(2026, 12, 24, 14, 3, 4), "1:02:03:04"},     // a clock behind the claim: more than a period
        {at(2026, 12, 23, 12, 5, 9, 500), "00:05:09"},  // fractions dropped
        {at(2026, 12, 23, 12, 0, 0), "00:00:00"},       // due to the second
        {at(2026, 12, 23, 17, 0, 0), "05:00:00"},
    };
    for (const Case& c : cases) {
        // The clock stays at 12:00 and the period is a day. A claim at 17:00 the day before is due
        // at 17:00 today, which leaves 05:00:00. One stamped 14:03:04 today is due in 26:03:04,
        // and the text then gains a day part.
        prefs().setString(GiftController::GiftTimeStampKey,
                          game::packedText(game::packLocalTime(c.claimed, 180)));
        EXPECT_EQ(g->RemainigTimeTextForNextGift(), c.text) << c.claimed.iso();
    }
}

TEST_F(GiftFixture, ClockFiveHoursBehindTheClaimShowsADayAndFiveHours) {
    auto* g = controller(1, PeriodType::Days);
    g->GiftPicked();
    // The clock now reads 07:00 while the gift is due at 12:00 the next day, 29 hours away.
    // Turning the clock back lengthens the wait and does not make the gift due.
    engine->manualClock.advance(-5 * 3600);
    EXPECT_FALSE(g->NextGiftStatus());
    EXPECT_EQ(g->RemainigTimeTextForNextGift(), "1:05:00:00");
}

TEST_F(GiftFixture, ClaimAcrossAChangeOfTimeZoneKeepsTheMoment) {
    auto* g = controller(1, PeriodType::Hours);
    g->GiftPicked();
    engine->manualClock.setUtcOffset(60);  // the clock now reads 10:00
    // The stamp reads back as 10:00 in the new zone, so one hour remains. Had plain local time
    // been stored, 12:00 would leave three hours.
    EXPECT_EQ(g->RemainigTimeTextForNextGift(), "01:00:00");
    engine->manualClock.advance(3600);
    EXPECT_TRUE(g->NextGiftStatus());
}

TEST_F(GiftFixture, ClaimPaysCountsStampsAndSchedulesTheReminder) {
    prefs().setInt("totalMoneyKey", 250);
    auto* wallet = world().createObject("Wallet")->add<game::T_Money>();
    auto* g = controller(2, PeriodType::Hours);
    g->para = wallet;
    EXPECT_EQ(g->totalTimeInSeconds(), 7200);
    EXPECT_TRUE(g->NextGiftStatus()) << "the first gift is due at once";
    g->GiftPicked();
    // The claim adds 1000 to the 250 that the wallet took from the store, and the new sum must be
    // saved as well as held.
    EXPECT_EQ(wallet->totalMoney, 1250);
    EXPECT_EQ(prefs().getInt("totalMoneyKey"), 1250);
    EXPECT_EQ(prefs().getInt(GiftController::NumberOfPickedGiftsKey), 1);
    EXPECT_EQ(prefs().getString(GiftController::GiftTimeStampKey),
              game::packedText(game::packLocalTime(at(2026, 12, 24, 12, 0, 0), 180)));
    EXPECT_TRUE(g->trackingRemainingTime());
    ASSERT_EQ(reminders().size(), 1u);
    const host::NotificationRequest& r = reminders()[0].request;
    EXPECT_EQ(r.Delay, 7200);
    EXPECT_EQ(r.Title, engine->services.application.productName);
    EXPECT_EQ(r.Message, "Don't forget to claim your Free Gift!");
    EXPECT_EQ(r.Ticker, r.Message);
    EXPECT_TRUE(r.Sound && r.Vibrate && r.Light);
    EXPECT_EQ(r.SmallIconColor, (host::Color{0, 0, 0.7f, 1}));
    EXPECT_EQ(r.LargeIcon, "app_icon");
    EXPECT_GE(r.Id, 0);
    // The claim at 12:00 local time is 09:00 UTC, and two hours later is 11:00 UTC.
    // localMilliseconds serves here only to turn those calendar fields into a number, and dividing
    // by 1000 makes it seconds.
    EXPECT_EQ(reminders()[0].dueUtc, game::localMilliseconds(at(2026, 12, 24, 11, 0, 0)) / 1000);
    // No reminder when switched off; earlier ones stay.
    g->sendLocalNotification = false;
    g->GiftPicked();
    EXPECT_EQ(reminders().size(), 1u);
}

TEST_F(GiftFixture, TrackingAnnouncesEverySecondAndStopsWhenDue) {
    auto* g = controller(3, PeriodType::Seconds);
    std::vector<std::string> texts;
    int ready = 0;
    g->OnGiftRemainingTimeUpdated.add([&](const std::string& t) { texts.push_back(t); });
    g->OnGiftPickingReady.add([&] { ++ready; });
    // The controller already ran one frame before the listeners were added, so the first
    // announcement has to wait for this second frame to be heard.
    frames(1);
    EXPECT_EQ(ready, 1) << "due on the first run: announced at the first beat";
    EXPECT_EQ(texts, std::vector<std::string>{"00:00:00"});
    EXPECT_FALSE(g->trackingRemainingTime());
    g->GiftPicked();
    // Drops the 00:00:00 of the first run so that only the countdown after the claim is compared.
    texts.clear();
    frames(1);
    // Clock and frames advance by one second together. The frame before the loop gives 00:00:03,
    // three rounds bring the text to 00:00:00, and the fourth shows that nothing more is
    // announced.
    for (int i = 0; i < 4; ++i) {
        engine->manualClock.advance(1);
        frames(4);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"00:00:03", "00:00:02", "00:00:01", "00:00:00"}));
    EXPECT_EQ(ready, 2);
    EXPECT_FALSE(g->trackingRemainingTime());
}

TEST_F(GiftFixture, PeriodZeroAndTheUnitProduct) {
    auto* g = controller(0, PeriodType::Days);
    EXPECT_EQ(g->totalTimeInSeconds(), 0);
    g->GiftPicked();
    EXPECT_TRUE(g->NextGiftStatus());
    ASSERT_EQ(reminders().size(), 1u);
    EXPECT_EQ(reminders()[0].request.Delay, 0);
    // The product is 32-bit: 30000 days wrap round; a value that is no unit changes nothing.
    g->Init(30000, PeriodType::Days);
    // 30000 times 86400 is 2592000000, which is above the 32-bit maximum and becomes -1702967296.
    // The expected value is multiplied as unsigned because signed overflow is undefined in C++.
    EXPECT_EQ(g->totalTimeInSeconds(), static_cast<std::int32_t>(30000u * 86400u));
    g->Init(5, static_cast<PeriodType>(7));
    EXPECT_EQ(g->totalTimeInSeconds(), static_cast<std::int32_t>(30000u * 86400u));
    g->Init(5, PeriodType::Minutes);
    EXPECT_EQ(g->totalTimeInSeconds(), 300);
}

TEST_F(GiftFixture, UnreadableStampMakesTheGiftDue) {
    auto* g = controller(1, PeriodType::Days);
    // A count above zero rules out the first-gift rule, so the stamp that cannot be parsed is what
    // makes the gift due here.
    prefs().setInt(GiftController::NumberOfPickedGiftsKey, 4);
    prefs().setString(GiftController::GiftTimeStampKey, "not a date");
    EXPECT_TRUE(g->NextGiftStatus());
    EXPECT_EQ(g->RemainigTimeTextForNextGift(), "00:00:00");
}

TEST_F(GiftFixture, OneInstanceKeptAcrossLoads) {
    // registered only looks and creates nothing, while instance makes the object when there is
    // none.
    EXPECT_EQ(GiftController::registered(world()), nullptr);
    GiftController& made = GiftController::instance(world());
    EXPECT_EQ(made.object().name(), "GiftController");
    EXPECT_TRUE(made.object().keptAcrossLoads());
    auto* second = world().createObject("Second")->add<GiftController>();
    // The latecomer is marked destroyed as soon as it is added, before a frame runs. The checks
    // below show that its going does not clear the registration of the first one.
    EXPECT_TRUE(second->object().destroyed());
    frames(1);
    EXPECT_EQ(&GiftController::instance(world()), &made);
    world().clearScene();
    frames(1);
    EXPECT_EQ(&GiftController::instance(world()), &made);
}

TEST_F(GiftFixture, WalletGoneWithItsScenePaysTheNextScenesWallet) {
    auto* g = controller(1, PeriodType::Days);
    g->para = world().createObject("OldWallet")->add<game::T_Money>();
    world().clearScene();
    frames(1);
    // The controller outlives the scene and its wallet does not, so para must be emptied or the
    // next claim would pay into a destroyed component.
    EXPECT_EQ(g->para, nullptr);
    prefs().setInt("totalMoneyKey", 40);
    g->GiftPicked();
    EXPECT_EQ(prefs().getInt("totalMoneyKey"), 1040) << "straight into the money key with no wallet";
    auto* wallet = world().createObject("NewWallet")->add<game::T_Money>();
    frames(1);
    // The test does not set para again, so the controller finds the new wallet by itself. The
    // clock has not moved since the last claim, which shows that GiftPicked pays without asking
    // whether a gift is due.
    g->GiftPicked();
    EXPECT_EQ(wallet->totalMoney, 2040);
}

class GiftScreen : public GiftFixture {
protected:
    void SetUp() override {
        // The controller comes first and so is the instance the screen listens to. The widgets are
        // wired before the frame that starts the screen and sets its first mode.
        g = controller(1, PeriodType::Days);
        screen = world().createObject("Screen")->add<game::DemoSceneController>();
        screen->numberOfCoinsText = label("Coins");
        screen->numberOfRewardedCoinsText = label("Won");
        screen->sayac = label("Time");
        screen->giftButton = world().createObject("Button")->add<host::Button>();
        screen->remainingTimeBGImage = world().createObject("Countdown")->add<host::Image>();
        screen->giftOverviewPanel = world().createObject("Overview");
        frames(1);
    }
    host::Label* label(const std::string& name) { return world().createObject(name)->add<host::Label>(); }
    bool shown(host::Component* c) { return c->object().activeSelf(); }
    GiftController* g = nullptr;
    game::DemoSceneController* screen = nullptr;
};

TEST_F(GiftScreen, FirstRunClaimAndTheModes) {
    using Mode = game::DemoSceneController::UIMode;
    EXPECT_EQ(screen->mode(), Mode::GiftReady);
    EXPECT_TRUE(shown(screen->giftButton));
    EXPECT_FALSE(shown(screen->remainingTimeBGImage));
    EXPECT_FALSE(screen->giftOverviewPanel->activeSelf());
    EXPECT_EQ(screen->numberOfCoinsText->text, "0");
    callByName(engine->registry, *screen, "OnPickGiftButtonClicked");
    // The screen leaves GiftReady at the click and is in no mode while the gift is presented, so
    // the result can be checked only after the frames below.
    EXPECT_EQ(screen->mode(), Mode::None);
    frames(6);  // 1.5 s: past the present
    EXPECT_EQ(screen->mode(), Mode::GiftPicked);
    EXPECT_TRUE(screen->giftOverviewPanel->activeSelf());
    EXPECT_EQ(screen->numberOfRewardedCoinsText->text, "+20");
    EXPECT_EQ(screen->numberOfCoinsText->text, "20");
    EXPECT_EQ(prefs().getInt(game::DemoSceneController::NumberOfCoinsKey), 20);
    callByName(engine->registry, *screen, "OnDoneButtonClicked");
    EXPECT_EQ(screen->mode(), Mode::GiftNA);
    EXPECT_TRUE(shown(screen->remainingTimeBGImage));
    EXPECT_FALSE(shown(screen->giftButton));
}

TEST_F(GiftScreen, AClaimHoldsTheGiftCountersAtTheTopOfTheRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    const struct { int gifts, coins; } cases[] = {{kMax, kMax}, {kMax - 1, kMax - 5}, {3, kMax - 19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.gifts) + " gifts, " + std::to_string(c.coins) + " coins");
        // Both counters are written straight to the store between claims, and the click picks them
        // up. From kMax - 19 the 20 coins would go one past the top, so the sum is held at kMax
        // instead of wrapping to a negative number.
        prefs().setInt(GiftController::NumberOfPickedGiftsKey, c.gifts);
        prefs().setInt(game::DemoSceneController::NumberOfCoinsKey, c.coins);
        callByName(engine->registry, *screen, "OnPickGiftButtonClicked");
        frames(6);  // 1.5 s: past the present
        EXPECT_EQ(prefs().getInt(GiftController::NumberOfPickedGiftsKey),
                  c.gifts == kMax ? kMax : c.gifts + 1);
        EXPECT_EQ(prefs().getInt(game::DemoSceneController::NumberOfCoinsKey), kMax);
        EXPECT_EQ(screen->numberOfCoinsText->text, std::to_string(kMax));
    }
}

TEST_F(GiftScreen, ListenersGoWithTheScreen) {
    EXPECT_EQ(g->OnGiftPickingReady.listenerCount(), 1u);
    EXPECT_EQ(g->OnGiftRemainingTimeUpdated.listenerCount(), 1u);
    // The controller survives the clearing and the screen does not. A listener left behind would
    // be called for a screen that is gone as soon as the claim below starts the tracking again.
    world().clearScene();
    frames(1);
    EXPECT_EQ(g->OnGiftPickingReady.listenerCount(), 0u);
    EXPECT_EQ(g->OnGiftRemainingTimeUpdated.listenerCount(), 0u);
    g->GiftPicked();
    frames(8);  // the tracking runs on with no one to tell
}

}  // namespace
}  // namespace gifttest
