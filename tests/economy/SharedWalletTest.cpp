// Several money holders in one driving scene take turns: the wallet, the fuel station, a
// roadside help point, a money video offer and a read-only label. Every payment and every
// sale must count in the one stored balance, whoever made the one before, and every label
// must show that balance by the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EconomyFixture.h"
#include "ads/SharedVideoOffers.h"
#include "economy/FuelStation.h"
#include "economy/T_Money.h"
#include "economy/oyunayar.h"
#include "economy/yardim.h"
#include "host/Input.h"
#include "host/ads/AdService.h"

namespace economytest {
namespace {

// Puts five money holders over one stored balance and lets them change it in turn. build() stores
// the opening amount, creates the holders with their labels and panels, and runs frames until the
// station has found the truck. A test then calls holders by method name, and
// expectEveryHolderShows() compares the store, the holders' own copies and their labels with one
// expected number. The pointers stay null until build() has run, so each test starts with it.
class SharedWalletTest : public EconomyFixture {
protected:
    void build(int stored) {
        // The developer key and gift are among the ways money arrives here.
        engine->services.config.set(host::GameConfig::kDeveloperKeys, "true");
        // Stored before any holder exists, so whatever a holder reads when it starts is already
        // the opening balance.
        prefs().setInt(kMoneyKey, stored);
        Object* w = world().createObject("Wallet");
        w->add<host::AudioSource>()->playOnAwake = false;
        wallet = w->add<game::T_Money>();
        wallet->totalMoneyText = label("Wallet money");

        shown = world().createObject("Shown")->add<game::oyunayar>();
        shown->totalMoneyText = label("Shown money");

        station = zone("Station", {0, 0, -30})->add<game::FuelStation>();
        station->totalMoneyText = label("Station money");
        station->yetersizbakiye = stationPoor = panel("Station no money", false);
        station->fail = failPanel = panel("fail", false);
        station->cash = sound("Cash", "cash");

        point = zone("HelpPoint", {0, 0, 30})->add<game::yardim>();
        point->totalMoneyText = label("Point money");
        point->yetersizbakiye = pointPoor = panel("Point no money", false);

        offer = world().createObject("Offer")->add<game::odulluoyun>();
        offer->totalMoneyText = label("Offer money");

        // The 20 is the fuel the walk begins with: its first step expects 20 in the tank, and the
        // first sale of 10 makes it 30.
        vehicle = truck("Truck", 20);
        vehicle->fuelCapacity = 1000;  // every sale of the walk fits in the tank
        frames(9);                     // past the station's 2-second lookup
        ASSERT_EQ(station->arac, vehicle);
        // The station found the truck by itself, while the help point has to be handed it. Both
        // then sell into the same tank, which is why the fuel column of the walk adds up across
        // them.
        point->setTargetVehicle(vehicle);
    }

    // The order matters: an ad is loaded, "ac" opens the offer, the reward arrives and only then
    // the ad closes. One full round is worth 1000, so 100 becomes 1100.
    void watchVideo() {
        engine->ads->answer(host::AdAnswer::LoadOk);
        call(*offer, "ac");
        engine->ads->answer(host::AdAnswer::Reward);
        engine->ads->answer(host::AdAnswer::Close);
    }
    // The frame runs while the key is down, which is when a holder can see the press. Releasing it
    // afterwards lets a later press count as a new one.
    void pressE() {
        engine->input->pressKey(host::KeyCode::E);
        frames(1);
        engine->input->releaseKey(host::KeyCode::E);
    }

    // Every holder's copy and label against the stored balance.
    void expectEveryHolderShows(int money) {
        EXPECT_EQ(storedMoney(), money);
        // The expected text comes from the game's own formatter, so this check is about the
        // amount. The exact look, such as "1,100 $", is pinned by literals in the tests below.
        const std::string text = game::moneyText(money);
        EXPECT_EQ(wallet->totalMoneyText->text, text) << "wallet";
        EXPECT_EQ(shown->totalMoneyText->text, text) << "read-only label";
        EXPECT_EQ(station->totalMoneyText->text, text) << "fuel station";
        EXPECT_EQ(point->totalMoneyText->text, text) << "help point";
        EXPECT_EQ(offer->totalMoneyText->text, text) << "video offer";
        // A label can be right while the number behind it is stale, so the copies are compared as
        // well as the texts.
        EXPECT_EQ(wallet->GetMoney(), money);
        EXPECT_EQ(station->totalMoney, money);
        EXPECT_EQ(point->totalMoney, money);
        EXPECT_EQ(offer->totalMoney, money);
        EXPECT_EQ(shown->totalMoney, money);
    }

    game::T_Money* wallet = nullptr;
    game::oyunayar* shown = nullptr;
    game::FuelStation* station = nullptr;
    game::yardim* point = nullptr;
    game::odulluoyun* offer = nullptr;
    host::VehicleController* vehicle = nullptr;
    Object* stationPoor = nullptr;
    Object* pointPoor = nullptr;
    Object* failPanel = nullptr;
};

// Each step starts from what the step before left: 100, then 1100, 1050, 1000, 700, 650. A holder
// that wrote back an old copy of its own would undo the others' changes and fail at its step.
TEST_F(SharedWalletTest, EveryHolderChangesTheOneStoredBalanceInTurn) {
    struct Step {
        const char* what;
        std::function<void()> act;
        int money;          // the stored balance after the step
        float fuel;         // the tank after the step
        Object* refusedBy;  // the not-enough-money panel the step shows, if any
    };
    build(100);
    // The same name can mean different things: fuelyolyardim pays out 250 at the station but
    // charges 100 for 10 fuel at the help point. Penalties differ too: the station takes nothing
    // from an empty balance, while the offer goes from 0 to -50 and the wallet on to -100. The
    // station resets that within the next frame, so the row expects 0 and -100 itself is never
    // compared.
    const Step steps[] = {
        {"video pays 1000", [&] { watchVideo(); }, 1100, 20, nullptr},
        {"station sells 10 for 50", [&] { call(*station, "fuelbir"); }, 1050, 30, nullptr},
        {"help point sells 10 for 50", [&] { call(*point, "fuelbir"); }, 1000, 40, nullptr},
        {"garage pays 300 through the wallet", [&] { call(*wallet, "SetMoney", Value::ofInt(-300)); }, 700,
         40, nullptr},
        {"accident at the station", [&] { call(*station, "ceza"); }, 650, 40, nullptr},
        {"help point refuses 1000 for 100", [&] { call(*point, "reapir"); }, 650, 40, pointPoor},
        {"developer gift", [&] { call(*wallet, "paraver"); }, 10650, 40, nullptr},
        {"a change of nothing keeps the gift", [&] { call(*wallet, "ChangeMoney", Value::ofInt(0)); }, 10650,
         40, nullptr},
        {"developer key", [&] { pressE(); }, 11650, 40, nullptr},
        {"station sells 100 for 500", [&] { call(*station, "fuelbes"); }, 11150, 140, nullptr},
        {"wallet spends it all", [&] { call(*wallet, "ChangeMoney", Value::ofInt(-11150)); }, 0, 140,
         nullptr},
        {"no penalty on an empty balance", [&] { call(*station, "ceza"); }, 0, 140, nullptr},
        {"station refuses 10 for 50", [&] { call(*station, "fuelbir"); }, 0, 140, stationPoor},
        {"offer's own penalty", [&] { call(*offer, "ceza"); }, -50, 140, nullptr},
        {"wallet penalty to -100: the station resets it", [&] { call(*wallet, "ceza"); }, 0, 140, nullptr},
        {"roadside payout at the station", [&] { call(*station, "fuelyolyardim"); }, 250, 140, nullptr},
        {"video pays again", [&] { watchVideo(); }, 1250, 140, nullptr},
        {"help point sells 10 for 100", [&] { call(*point, "fuelyolyardim"); }, 1150, 150, nullptr},
    };
    // Checked before the first step, so a wrong start is not blamed on the first payment.
    expectEveryHolderShows(100);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // One frame is all the other holders get to catch up with the change, and all the station
        // gets for its rescue.
        frames(1);
        expectEveryHolderShows(s.money);
        EXPECT_FLOAT_EQ(vehicle->fuelLevel, s.fuel);
        // Both panels are checked after each step. With no refusal expected the pointer is null,
        // equals neither panel, and both must be hidden.
        EXPECT_EQ(stationPoor->activeSelf(), s.refusedBy == stationPoor);
        EXPECT_EQ(pointPoor->activeSelf(), s.refusedBy == pointPoor);
        // Hidden by hand, so a panel seen after the next step was shown by that step.
        stationPoor->setActive(false);
        pointPoor->setActive(false);
    }
    // The loop never hides this panel, so it is still up from the rescue several steps earlier.
    EXPECT_TRUE(failPanel->activeSelf()) << "the -100 rescue showed its panel";
}

// No frame runs after build(), so each label checked here must have been written by the call just
// before it. Only the paying holder is looked at, since the others may lag until the next frame.
TEST_F(SharedWalletTest, TheHolderThatPaysShowsTheNewBalanceAtOnce) {
    build(100);
    watchVideo();
    EXPECT_EQ(offer->totalMoneyText->text, "1,100 $");
    call(*station, "fuelbir");
    EXPECT_EQ(station->totalMoneyText->text, "1,050 $");
    call(*point, "fuelbir");
    EXPECT_EQ(point->totalMoneyText->text, "1,000 $");
    call(*wallet, "paraver");
    EXPECT_EQ(wallet->totalMoneyText->text, "11,000 $");
    EXPECT_EQ(storedMoney(), 11000);
}

// With no frame after the store is changed, nothing but UpdateDisplay itself can bring the label
// from 400 to 2,500.
TEST_F(SharedWalletTest, UpdateDisplayShowsTheStoredBalanceNotAStaleCopy) {
    build(400);
    prefs().setInt(kMoneyKey, 2500);  // changed behind every holder's back
    call(*station, "UpdateDisplay");
    EXPECT_EQ(station->totalMoneyText->text, "2,500 $");
    call(*point, "UpdateDisplay");
    EXPECT_EQ(point->totalMoneyText->text, "2,500 $");
    call(*wallet, "UpdateDisplay");
    EXPECT_EQ(wallet->totalMoneyText->text, "2,500 $");
    call(*offer, "UpdateDisplay");
    EXPECT_EQ(offer->totalMoneyText->text, "2,500 $");
    call(*shown, "UpdateDisplay");
    EXPECT_EQ(shown->totalMoneyText->text, "2,500 $");
    EXPECT_EQ(storedMoney(), 2500) << "showing writes nothing";
}

}  // namespace
}  // namespace economytest
