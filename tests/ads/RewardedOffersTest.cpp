// Rewarded offers on the shared video and on fresh ad objects: who pays, what, and when.
#include <cmath>

#include "AdsFixture.h"
#include "ads/AdUnits.h"
#include "ads/RewardedAdOffers.h"
#include "ads/SharedVideoOffers.h"
#include "economy/FuelStation.h"
#include "economy/T_Money.h"
#include "missions/ParkingManager.h"

namespace adstest {
namespace {

using game::odullu;
using game::odullu2;
using game::odullu3;
using game::odulluoyun;
using game::videoads;
using game::yeniodullu;

TEST_F(AdsFixture, MoneyVideoPaysAThousandIntoTheHeldBalanceAndShowsTheThanks) {
    prefs().setInt(kMoneyKey, 250);
    auto* offer = make<odullu3>("Offer");
    offer->totalMoneyText = label("Money");
    offer->kapat = panel("Thanks", false);
    // One frame lets the offer start, so its label shows the stored balance and the answer below
    // has a load to complete.
    frames(1);
    EXPECT_EQ(offer->totalMoneyText->text, "250 $");
    answer(AdAnswer::LoadOk);
    call(*offer, "ac");
    EXPECT_EQ(host::Log::instance().lines().size(), 0u) << "odullu3 shows without a log line";
    EXPECT_EQ(prefs().getInt(kMoneyKey), 250) << "nothing before the reward";
    answer(AdAnswer::Reward);
    EXPECT_EQ(prefs().getInt(kMoneyKey), 1250);
    EXPECT_EQ(offer->totalMoneyText->text, "1,250 $");
    EXPECT_TRUE(offer->kapat->activeSelf());
    // Closing loads the next video with the same unit.
    answer(AdAnswer::Close);
    EXPECT_EQ(ads().rewardedVideo().state(), host::FullScreenAd::State::Loading);
    EXPECT_EQ(ads().rewardedVideo().unitId(), game::adUnitId(world(), game::kRewardedUnit));
    // Without this check the comparison above would also hold if both ids were empty.
    EXPECT_FALSE(ads().rewardedVideo().unitId().empty()) << "the unit comes from the settings file";
}

// Only b opens the video, but both offers listen to the same shared ad, so one reward pays twice:
// 100 + 1000 + 1000 = 2100. An offer that wrote back its own stale copy of the balance would leave
// 1100.
TEST_F(AdsFixture, OneVideoPaysEveryMemberOfTheSceneAndClosingEarlyPaysNone) {
    prefs().setInt(kMoneyKey, 100);
    auto* a = make<odullu3>("A");
    auto* b = make<odulluoyun>("B");
    frames(1);
    answer(AdAnswer::LoadOk);
    call(*b, "ac");
    EXPECT_EQ(logCount("sistem geldi"), 1);
    answer(AdAnswer::Close);
    EXPECT_EQ(a->totalMoney, 100);
    EXPECT_EQ(b->totalMoney, 100);
    answer(AdAnswer::LoadOk);
    call(*b, "ac");
    answer(AdAnswer::Reward);
    EXPECT_EQ(prefs().getInt(kMoneyKey), 2100) << "both members paid into the one balance";
    // Each offer holds its own copy of the balance; a frame later both copies have caught up with
    // the stored value.
    frames(1);
    EXPECT_EQ(a->totalMoney, 2100);
    EXPECT_EQ(b->totalMoney, 2100);
}

// The reward adds 50 to the tank, 10 to 60, and flips the engine state, so a running engine ends
// up stopped.
TEST_F(AdsFixture, RefuelVideoTogglesTheEngine) {
    struct Case {
        bool running;
        bool runningAfter;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running ? "running engine" : "stopped engine");
        auto* v = truck(10, c.running);
        auto* offer = make<odullu>("Offer");
        frames(1);
        answer(AdAnswer::LoadOk);
        call(*offer, "ac");
        answer(AdAnswer::Reward);
        EXPECT_FLOAT_EQ(v->fuelLevel, 60);
        // The game stands still behind the video: the start sequence plays once it has closed.
        answer(AdAnswer::Close);
        frames(8);  // the start sequence, when it starts
        EXPECT_EQ(v->engineRunning, c.runningAfter);
        // The shared video outlasts each case, so the old offer must go before the next one or it
        // would be paid again. The frame afterwards completes the removal.
        world().destroy(&v->object());
        world().destroy(&offer->object());
        frames(1);
    }
}

// If the destroyed offer were still subscribed, the reward would come to 2000 and the listener
// counts to 2.
TEST_F(AdsFixture, AnOfferGoneWithItsSceneHearsNothingMore) {
    prefs().setInt(kMoneyKey, 0);
    auto* gone = make<odullu3>("Gone");
    auto* stays = make<odulluoyun>("Stays");
    frames(1);
    world().destroy(&gone->object());
    frames(1);
    answer(AdAnswer::LoadOk);
    call(*stays, "ac");
    answer(AdAnswer::Reward);
    EXPECT_EQ(prefs().getInt(kMoneyKey), 1000);
    EXPECT_EQ(ads().rewardedVideo().rewarded.listenerCount(), 1u);
    EXPECT_EQ(ads().rewardedVideo().closed.listenerCount(), 1u);
}

TEST_F(AdsFixture, EarlyRewardLooksTheVehicleAndStationUpAndPaysWhatItCan) {
    // Nothing in the scene yet: the payout hides the panels and fills nothing.
    auto* offer = make<odullu2>("Offer");
    offer->fail = panel("Fail", true);
    offer->sos = panel("Sos", true);
    frames(1);
    answer(AdAnswer::LoadOk);
    call(*offer, "ac");
    answer(AdAnswer::Reward);
    EXPECT_FALSE(offer->fail->activeSelf());
    EXPECT_FALSE(offer->sos->activeSelf());
    // Ends the first showing, so that the same offer can load and show a second video.
    answer(AdAnswer::Close);

    // A truck that came before the 2-second lookup: found at the moment of the payout.
    auto* v = truck(10, false);
    auto* station = make<game::FuelStation>("Station");
    frames(1);
    // Only two frames, 0.5 s, have run, so the timed lookup is still ahead and the payout itself
    // must find the truck and the station.
    ASSERT_EQ(offer->cars, nullptr);
    answer(AdAnswer::LoadOk);
    call(*offer, "ac");
    answer(AdAnswer::Reward);
    EXPECT_EQ(offer->cars, v);
    EXPECT_EQ(offer->yakit, station);
    EXPECT_FLOAT_EQ(v->fuelLevel, 110) << "the station's 50 and the vehicle's own 50";
}

TEST_F(AdsFixture, WalletVideoPaysThroughTheWalletOnTheSecondUnit) {
    prefs().setInt(kMoneyKey, 5);
    auto* wallet = make<game::T_Money>("Wallet");
    auto* offer = make<videoads>("Offer");
    // Set before the first frame, so the wallet is in place when the offer starts.
    offer->para = wallet;
    frames(1);
    EXPECT_EQ(ads().rewardedVideo().unitId(), game::adUnitId(world(), game::kRewardedSecondUnit));
    answer(AdAnswer::LoadOk);
    call(*offer, "ac");
    answer(AdAnswer::Reward);
    // Read without a frame in between: the payout updates the wallet's held balance and the stored
    // one together, 5 + 1000.
    EXPECT_EQ(wallet->totalMoney, 1005);
    EXPECT_EQ(prefs().getInt(kMoneyKey), 1005);
}

// A scene for the offer that uses its own ad objects instead of the shared video. Truck, manager
// and station are made before the offer, so its start can find them. The truck consumes nothing
// even with its engine running, so the tank stays at exactly 5 until a payout.
class AccidentOffer : public AdsFixture {
protected:
    void SetUp() override {
        v = truck(5, true);
        manager = make<game::ParkingManager>("Manager");
        station = make<game::FuelStation>("Station");
        offer = make<yeniodullu>("Offer");
        offer->fail = panel("Fail", true);
        frames(1);
        // Set after the first frame, so nothing done at start can overwrite it; a payout shows as
        // the count going back to 0.
        manager->CollisionCount = 3;
    }
    host::VehicleController* v = nullptr;
    game::ParkingManager* manager = nullptr;
    game::FuelStation* station = nullptr;
    yeniodullu* offer = nullptr;
};

// This offer pays on the close notification, whether or not a reward came first: the tank goes
// from 5 to 105 and the collisions are cleared. The close also replaces the ad object.
TEST_F(AccidentOffer, PaysWhenTheVideoClosesEarlyAndLogsEveryNotification) {
    EXPECT_EQ(offer->durum, manager);
    EXPECT_EQ(offer->yakit, station);
    auto first = offer->currentAd();
    ASSERT_TRUE(first);
    answer(AdAnswer::LoadOk);
    call(*offer, "reklamac");
    answer(AdAnswer::Close);  // no earned reward
    EXPECT_EQ(manager->CollisionCount, 0);
    EXPECT_FLOAT_EQ(v->fuelLevel, 105);
    EXPECT_TRUE(v->engineRunning) << "doldursoslar leaves the engine alone";
    EXPECT_FALSE(offer->fail->activeSelf());
    // A fresh object for the next video, loading; the old one hears nothing more.
    ASSERT_NE(offer->currentAd(), first);
    EXPECT_EQ(offer->currentAd()->state(), host::FullScreenAd::State::Loading);
    answer(AdAnswer::LoadFail);
    // The failed load is not retried, so this answer finds nothing to complete: the log below has
    // no second loaded line.
    answer(AdAnswer::LoadOk);
    EXPECT_FALSE(first->isLoaded());

    const std::vector<std::string> expected = {
        "HandleRewardedAdLoaded event received",
        "HandleRewardedAdOpening event received",
        "HandleRewardedAdClosed event received",
        "HandleRewardedAdFailedToLoad event received with message: No fill",
    };
    // Comparing the whole log checks the order as well, and that no other line was written.
    EXPECT_EQ(host::Log::instance().lines(), expected);
}

TEST_F(AccidentOffer, RewardAndShowFailureLinesAndTheDemoPayout) {
    ads().setReward({2.5, "fuel"});
    answer(AdAnswer::LoadOk);
    call(*offer, "reklamac");
    answer(AdAnswer::Reward);
    EXPECT_EQ(logCount("HandleRewardedAdRewarded event received for 2.5 fuel"), 1);
    EXPECT_FLOAT_EQ(v->fuelLevel, 5) << "pays on closing, not on the reward";
    // The show failure follows the reward with no close in between, so neither notification may
    // touch the tank.
    answer(AdAnswer::ShowFail);
    EXPECT_EQ(logCount("HandleRewardedAdFailedToShow event received with message: The ad could not be shown"),
              1);
    EXPECT_FLOAT_EQ(v->fuelLevel, 5) << "a failed show is not a close";
    auto before = offer->currentAd();
    // Pays the same 100 units directly, without a video or a close, and also puts a new ad object
    // in place.
    call(*offer, "demo");
    EXPECT_FLOAT_EQ(v->fuelLevel, 105);
    EXPECT_EQ(manager->CollisionCount, 0);
    EXPECT_NE(offer->currentAd(), before);
}

// Needs no engine, since the function only formats a number. Whole amounts get no decimal point,
// 0.1 shows no binary rounding digits, and 1e6 is written out instead of in exponent form.
TEST(RewardAmountText, ShortestDecimalThatReadsBack) {
    const std::pair<double, const char*> cases[] = {
        {10, "10"}, {2.5, "2.5"}, {0.1, "0.1"}, {1e6, "1000000"}, {-3, "-3"}};
    for (const auto& [amount, text] : cases) EXPECT_EQ(game::rewardAmountText(amount), text);
}

}  // namespace
}  // namespace adstest
