// The wallet, the read-only money label and the score counter in a running engine.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "EconomyFixture.h"
#include "economy/T_Money.h"
#include "economy/oyunayar.h"
#include "economy/parasistemi.h"
#include "host/Input.h"
#include "host/Services.h"

namespace economytest {
namespace {

using game::T_Money;

// Exercises one wallet, a read-only label and a score counter, and compares what they keep, what
// they show and what is stored. Most tests begin with startWallet(), which fills the store, builds
// the wallet with its panels and clips, and runs the frame in which it starts. Methods are then
// called by name, and expectBalance() checks the result. Several tests change the store directly
// between calls, so that a component working from its own old copy gives a wrong number.
class WalletTest : public EconomyFixture {
protected:
    // A wallet over a stored balance, started.
    void startWallet(int stored) {
        prefs().setInt(kMoneyKey, stored);
        // A marker under another key: the operations test expects to find 777 untouched at the
        // end.
        prefs().setInt(host::keys::kCoins, 777);
        Object* o = world().createObject("Wallet");
        source = o->add<host::AudioSource>();
        source->playOnAwake = false;
        wallet = o->add<T_Money>();
        wallet->totalMoneyText = text = label("Money");
        // The ads begin visible and the offer window hidden, so it can be seen that starting hides
        // the first and leaves the second alone.
        wallet->reklamlar = ads = panel("Ads", true);
        wallet->showOfferWindow = offer = panel("Offer", false);
        wallet->buyClip = clip("buy");
        wallet->errorClip = clip("error");
        frames(1);
    }
    // The wallet's copy is compared before GetMoney() is called, so that call cannot be what
    // brought the copy up to date.
    void expectBalance(int money) {
        EXPECT_EQ(wallet->totalMoney, money);
        EXPECT_EQ(wallet->GetMoney(), money);
        EXPECT_EQ(storedMoney(), money);
        EXPECT_EQ(text->text, game::moneyText(money));
    }

    T_Money* wallet = nullptr;
    host::AudioSource* source = nullptr;
    host::Label* text = nullptr;
    Object* ads = nullptr;
    Object* offer = nullptr;
};

TEST_F(WalletTest, StartHidesTheAdsDropsTheQualityTakesItsSoundAndShowsTheStoredBalance) {
    // Set to something other than 0 before the wallet starts, since otherwise the drop to 0 would
    // not show.
    engine->services.graphics.setQualityLevel(3);
    startWallet(1500);
    EXPECT_FALSE(ads->activeSelf());
    EXPECT_EQ(engine->services.graphics.qualityLevel(), 0);
    EXPECT_EQ(wallet->audioSource, source);
    EXPECT_EQ(wallet->totalMoney, 1500);
    EXPECT_EQ(text->text, "1,500 $");
    EXPECT_FALSE(offer->activeSelf()) << "only the shop shows the offer window";
}

TEST_F(WalletTest, AbsentMoneyKeyStartsAtZeroAndTheKeyNameIsTheScenes) {
    Object* o = world().createObject("Wallet");
    auto* w = o->add<T_Money>();
    w->totalMoneyText = label("Money");
    // The name has to be in place before the first frame, because the wallet reads its balance
    // when it starts. The 900 under the usual key must be ignored.
    w->totalMoneyKey = "otherMoney";
    prefs().setInt(kMoneyKey, 900);
    frames(1);
    EXPECT_EQ(w->totalMoney, 0);
    EXPECT_EQ(w->totalMoneyText->text, "0 $");
    call(*w, "ChangeMoney", Value::ofInt(60));
    EXPECT_EQ(prefs().getInt("otherMoney"), 60);
    EXPECT_EQ(storedMoney(), 900);
}

TEST_F(WalletTest, OperationsAddToTheStoredBalanceAndWriteItBack) {
    // The last two rows reach the ends of int: the largest value less 100, plus 1000, stays at
    // INT_MAX, and the smallest plus 20, minus 50, stays at INT_MIN. The sums are held at the
    // limit instead of wrapping round to the other sign.
    const struct {
        int start;
        const char* operation;
        Value arg;
        int expected;
    } cases[] = {
        {1000, "SetMoney", Value::ofInt(-300), 700},  // adds, it does not assign
        {1000, "ChangeMoney", Value::ofInt(-300), 700},
        {1000, "ChangeMoney", Value::ofInt(2500), 3500},
        {40, "ChangeMoney", Value::ofInt(-100), -60},  // no floor
        {1000, "ceza", Value::none(), 950},
        {20, "ceza", Value::none(), -30},
        {-30, "ceza", Value::none(), -80},
        {1000, "videoreklamdoul", Value::none(), 2000},
        {-500, "gunlukodul", Value::none(), 500},
        {INT_MAX - 100, "videoreklamdoul", Value::none(), INT_MAX},
        {INT_MIN + 20, "ceza", Value::none(), INT_MIN},
    };
    // One wallet serves all the rows; the loop gives it a fresh stored balance each time, so the
    // rows do not depend on each other.
    startWallet(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " on " + std::to_string(c.start));
        wallet->totalMoney = 12345;  // a stale copy: the change starts from the store
        prefs().setInt(kMoneyKey, c.start);
        call(*wallet, c.operation, c.arg);
        expectBalance(c.expected);
    }
    // The last row leaves the lowest int, which is shown without the grouping commas that 1,500
    // gets.
    EXPECT_EQ(text->text, "-2147483648 $");
    EXPECT_EQ(prefs().getInt(host::keys::kCoins), 777) << "the wallet never touches the reward total";
}

TEST_F(WalletTest, UpdateDisplayShowsTheStoredBalanceWithoutWriting) {
    startWallet(1000);
    prefs().setInt(kMoneyKey, 51);
    call(*wallet, "UpdateDisplay");
    EXPECT_EQ(text->text, "51 $");
    EXPECT_EQ(wallet->totalMoney, 51);
    EXPECT_EQ(storedMoney(), 51);
}

// The second gift must start from the 500 in the store and give 10500; starting from the wallet's
// own 11000 would give 21000.
TEST_F(WalletTest, ParaverAddsTenThousandThatALaterChangeKeeps) {
    engine->services.config.set(host::GameConfig::kDeveloperKeys, "true");
    startWallet(1000);
    call(*wallet, "paraver");
    expectBalance(11000);
    prefs().setInt(kMoneyKey, 500);  // spent elsewhere in the scene
    call(*wallet, "paraver");
    expectBalance(10500);

    // A change of nothing reads the store and writes it back, so a gift that lived only in the
    // wallet's copy would be lost here.
    call(*wallet, "ChangeMoney", Value::ofInt(0));
    expectBalance(10500);
}

TEST_F(WalletTest, DeveloperKeyEAddsAThousandInTheStoreOncePerPress) {
    engine->services.config.set(host::GameConfig::kDeveloperKeys, "true");
    startWallet(1000);
    host::Input& input = *engine->input;
    input.pressKey(host::KeyCode::E);
    frames(1);
    expectBalance(2000);
    // The key is still down through these frames, so only the press itself may count.
    frames(3);
    EXPECT_EQ(storedMoney(), 2000) << "holding the key gives nothing more";
    input.releaseKey(host::KeyCode::E);
    // A frame with the key up, before the next key is tried.
    frames(1);
    input.pressKey(host::KeyCode::R);
    frames(1);
    EXPECT_EQ(storedMoney(), 2000) << "other keys give nothing";
    input.pressKey(host::KeyCode::E);
    frames(1);
    EXPECT_EQ(storedMoney(), 3000);

    // The next change keeps the gifts.
    call(*wallet, "ChangeMoney", Value::ofInt(-50));
    expectBalance(2950);
}

TEST_F(WalletTest, TheDeveloperKeyAndGiftGiveNothingWithTheShippedSettings) {
    // The game's own settings file, as shipped, has them off; so has a file that says
    // nothing, and a value other than true.
    ASSERT_FALSE(engine->services.config.developerKeys());
    // "shipped" is only a marker for leaving the setting alone. It has to come first, because a
    // value set in a later round stays in the engine's configuration. "1" and "yes" count as off.
    for (const char* value : {"shipped", "false", "1", "yes"}) {
        SCOPED_TRACE(value);
        if (std::string(value) != "shipped")
            engine->services.config.set(host::GameConfig::kDeveloperKeys, value);
        // Removes the wallet of the round before, so a single wallet hears the key.
        world().clearScene();
        // Emptied each round, so the message found below was logged in this round.
        host::Log::instance().clear();
        startWallet(1000);
        call(*wallet, "paraver");
        engine->input->pressKey(host::KeyCode::E);
        frames(1);
        engine->input->releaseKey(host::KeyCode::E);
        frames(1);
        expectBalance(1000);
        EXPECT_TRUE(host::Log::instance().contains(
            "T_Money on Wallet: the developer gift is off (developer.keys in the settings)"));
    }
}

TEST_F(WalletTest, PlayAudioZeroIsTheBuySoundAndAnyOtherIdTheErrorSoundOverlapping) {
    startWallet(0);
    // The counts are running totals, not counts per call: after the ids 0, 1, 2, -1 and 0 there
    // have been two buy sounds and three error sounds.
    const struct {
        int id;
        int buys, errors;
    } steps[] = {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {-1, 1, 3}, {0, 2, 3}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.id);
        call(*wallet, "PlayAudio", Value::ofInt(s.id));
        EXPECT_EQ(starts("buy"), s.buys);
        EXPECT_EQ(starts("error"), s.errors);
    }
    // No frame has run since the first sound, so none has had time to end: 2 + 3 playbacks must
    // still be active on the one source.
    int oneShots = 0;
    for (const auto& p : source->playbacks()) oneShots += p.active ? 1 : 0;
    EXPECT_EQ(oneShots, 5) << "one-shots overlap rather than cut each other off";
}

TEST_F(WalletTest, ReadOnlyLabelFollowsTheStoredBalanceAndNeverWrites) {
    prefs().setInt(kMoneyKey, 1234567);
    auto* shown = world().createObject("Shown")->add<game::oyunayar>();
    shown->totalMoneyText = label("Money");
    frames(1);
    EXPECT_EQ(shown->totalMoney, 1234567);
    EXPECT_EQ(shown->totalMoneyText->text, "1,234,567 $");

    prefs().setInt(kMoneyKey, 50);
    frames(1);
    EXPECT_EQ(shown->totalMoneyText->text, "50 $") << "refreshed by the next frame";
    prefs().setInt(kMoneyKey, -50);
    // Called without a frame in between, so the label has to follow on the call alone, negative
    // amounts included.
    call(*shown, "UpdateDisplay");
    EXPECT_EQ(shown->totalMoneyText->text, "-50 $");
    EXPECT_EQ(shown->totalMoney, -50);
    EXPECT_EQ(storedMoney(), -50) << "the label never writes";
}

// Two components of one type play different parts. The counter holds the score and has no label;
// the display has a label and a pointer to the counter, and shows that counter's number.
TEST_F(WalletTest, ScoreCounterAddsStoresAndFlushesAndTheLabelShowsTheCounterItPointsAt) {
    prefs().setInt(host::keys::kPlayerScore, 1200);
    prefs().setInt(kMoneyKey, 300);
    auto* counter = world().createObject("Counter")->add<game::parasistemi>();
    auto* display = world().createObject("Display")->add<game::parasistemi>();
    display->scoreText = label("Score");
    display->playerScore = counter;
    frames(1);
    EXPECT_EQ(counter->para, 1200);
    EXPECT_EQ(display->scoreText->text, "1200") << "plain digits, no grouping, no currency";

    // The cast holds only while the fixture keeps its preferences in a memory backend; with
    // another backend it would be undefined behaviour.
    auto& backend = static_cast<host::MemoryStoreBackend&>(prefs().backend());
    const int writes = backend.state().writes;
    // 1200 + 1233367 = 1234567. No frame runs before the checks that follow, so storing and
    // flushing must happen inside the call.
    call(*counter, "UpdateScore", Value::ofInt(1233367));
    EXPECT_EQ(counter->para, 1234567);
    EXPECT_EQ(prefs().getInt(host::keys::kPlayerScore), 1234567);
    EXPECT_FALSE(prefs().dirty());
    EXPECT_GT(backend.state().writes, writes) << "the counter is flushed at once";
    // The display is a separate component and picks up the new score in its next frame.
    frames(1);
    EXPECT_EQ(display->scoreText->text, "1234567");
    EXPECT_EQ(storedMoney(), 300) << "the score is not money";
}

}  // namespace
}  // namespace economytest
