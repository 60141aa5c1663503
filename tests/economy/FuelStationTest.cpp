// The fuel station of a driving scene in a running engine: its held balance, sales into the
// vehicle found 2 seconds after start, the penalty, the -100 rescue and the fuel panel.
#include <gtest/gtest.h>

#include <string>

#include "EconomyFixture.h"
#include "economy/FuelStation.h"
#include "missions/ParkingManager.h"

namespace economytest {
namespace {

using game::FuelStation;

// Runs a station in an engine and calls its operations by name, then compares the balance in three
// places: the component, the store and the label. The helpers fix the order: buildStation fills
// the store before the station exists, and startStation then runs frames of 0.25 s until the
// vehicle lookup has happened. setBalance goes through the store, so one station can be put
// through many cases. Tests that care about the moments before the lookup use buildStation alone.
class FuelStationTest : public EconomyFixture {
protected:
    // The station over a stored balance; nothing has started until the first frame.
    void buildStation(int stored) {
        prefs().setInt(kMoneyKey, stored);
        // An arbitrary coin count that no sale may change; the partial-sale test looks for it
        // again.
        prefs().setInt(host::keys::kCoins, 777);
        Object* m = world().createObject("Manager");
        m->setTag("Manager");
        manager = m->add<game::ParkingManager>();
        manager->CollistionCountText = label("Collisions");
        station = zone("Station")->add<FuelStation>();
        station->totalMoneyText = text = label("Money");
        station->benzinpanel = fuelPanel = panel("benzinpanel", false);
        station->yetersizbakiye = poor = panel("yetersizbakiye", false);
        station->fail = failPanel = panel("fail", false);
        // Starts shown, unlike the other panels, so that the closing done by kazakapat can be
        // observed.
        station->kazaekran = accident = panel("kazaekran", true);
        station->cash = sound("Cash", "cash");
    }
    // ... with the player's truck there from the start and the 2-second lookup done.
    void startStation(int stored, float fuel = 20) {
        buildStation(stored);
        vehicle = truck("Truck", fuel);
        frames(9);  // 2.25 s
        ASSERT_EQ(station->arac, vehicle);
    }
    // Puts the stored balance at `money` and shows it.
    void setBalance(int money) {
        prefs().setInt(kMoneyKey, money);
        // UpdateDisplay takes the stored amount into totalMoney as well as into the label, so a
        // sale or penalty called right after, with no frame between, works from the new balance.
        station->UpdateDisplay();
    }
    // A change must reach all three copies, so a sale that altered the held amount but failed to
    // save or show it would be caught here.
    void expectBalance(int money) {
        EXPECT_EQ(station->totalMoney, money);
        EXPECT_EQ(storedMoney(), money);
        EXPECT_EQ(text->text, game::moneyText(money));
    }

    game::ParkingManager* manager = nullptr;
    FuelStation* station = nullptr;
    host::VehicleController* vehicle = nullptr;
    host::Label* text = nullptr;
    Object* fuelPanel = nullptr;
    Object* poor = nullptr;
    Object* failPanel = nullptr;
    Object* accident = nullptr;
};

struct Sale {
    const char* operation;
    int price;
    float fuel;
};
// Every entry costs 5 per unit of fuel, for example 400 for 80. fueluc and sosyardimfuel are
// separate operations with the same terms.
const Sale kSales[] = {{"fuelbir", 50, 10},   {"fueliki", 150, 30},  {"fueluc", 250, 50},
                       {"fueldort", 400, 80}, {"fuelbes", 500, 100}, {"sosyardimfuel", 250, 50}};

TEST_F(FuelStationTest, EachSaleAtItsExactPriceEmptiesTheBalanceFillsTheTankAndRingsTheTill) {
    startStation(0);
    int rings = 0;
    for (const Sale& s : kSales) {
        SCOPED_TRACE(s.operation);
        setBalance(s.price);
        vehicle->fuelLevel = 0;  // every amount fits
        call(*station, s.operation);
        expectBalance(0);
        EXPECT_FLOAT_EQ(vehicle->fuelLevel, s.fuel);
        // The count runs from the beginning of the test, so the expected number grows by one with
        // each sale.
        EXPECT_EQ(starts("cash"), ++rings);
        EXPECT_FALSE(poor->activeSelf());
    }
}

TEST_F(FuelStationTest, OneBelowThePriceShowsTheNotEnoughMoneyPanelAndChangesNothingElse) {
    startStation(0);
    for (const Sale& s : kSales) {
        SCOPED_TRACE(s.operation);
        // Closed by hand because the panel stays open after a refusal, and an earlier refusal
        // would hide a later one that showed nothing.
        poor->setActive(false);
        setBalance(s.price - 1);
        // An empty tank makes the full price due. With less room the share could be affordable: at
        // level 95, fuelbir would cost only 25, and a balance of 49 would cover it.
        vehicle->fuelLevel = 0;
        call(*station, s.operation);
        EXPECT_TRUE(poor->activeSelf());
        expectBalance(s.price - 1);
        EXPECT_FLOAT_EQ(vehicle->fuelLevel, 0);
        EXPECT_EQ(starts("cash"), 0);
    }
    frames(4);
    EXPECT_TRUE(poor->activeSelf()) << "the station never closes the panel itself";
}

TEST_F(FuelStationTest, OnlyWhatFitsIsSoldAtItsShareAndSpendingNeverTouchesCoins) {
    startStation(1234, 68);
    call(*station, "fuelbes");
    expectBalance(1074);  // 32 of the 100 fit: 160 of the 500
    EXPECT_FLOAT_EQ(vehicle->fuelLevel, 100);
    EXPECT_EQ(text->text, "1,074 $");
    EXPECT_EQ(starts("cash"), 1);
    call(*station, "fuelbir");
    expectBalance(1074);
    EXPECT_FLOAT_EQ(vehicle->fuelLevel, 100) << "a full tank buys nothing";
    EXPECT_EQ(starts("cash"), 1);
    EXPECT_FALSE(poor->activeSelf());
    EXPECT_EQ(prefs().getInt(host::keys::kCoins), 777);

    // What fits is what the balance must cover, not the listed price.
    vehicle->fuelLevel = 90;
    // Only 10 of the 100 fit, so 50 is due: a balance of 60 pays it and keeps 10, although the
    // listed 500 is far out of reach.
    setBalance(60);
    call(*station, "fuelbes");
    expectBalance(10);
    EXPECT_FLOAT_EQ(vehicle->fuelLevel, 100);
    EXPECT_FALSE(poor->activeSelf());
}

// Each start value is penalised twice to show that the check looks at the balance before the
// deduction. From 51 the first call leaves 1, which still qualifies and gives -49; from 20 the
// first leaves -30, and the second changes nothing.
TEST_F(FuelStationTest, PenaltyTakesFiftyOnlyFromABalanceOfOneOrMore) {
    const struct {
        int start;
        int afterFirst, afterSecond;
    } cases[] = {{20, -30, -30},  {30, -20, -20}, {1, -49, -49}, {0, 0, 0},
                 {-10, -10, -10}, {120, 70, 20},  {51, 1, -49}};
    startStation(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        setBalance(c.start);
        call(*station, "ceza");
        expectBalance(c.afterFirst);
        call(*station, "ceza");
        expectBalance(c.afterSecond);
    }
    EXPECT_EQ(text->text, "-49 $");
}

TEST_F(FuelStationTest, ExactlyMinusOneHundredIsResetToZeroWithTheFailPanelEveryFrame) {
    // The balance is in the store before the first frame, so the reset has to work in the same
    // frame that starts the station.
    buildStation(-100);
    frames(1);
    EXPECT_TRUE(failPanel->activeSelf());
    expectBalance(0);

    // Neighbours on both sides show that the rescue compares for equality: a balance already past
    // -100, such as -101, is left as it is.
    for (int money : {-99, -101, -150, -1000}) {
        SCOPED_TRACE(money);
        // Closed first, since the rescue above opened it and a panel still open would look like
        // another rescue.
        failPanel->setActive(false);
        setBalance(money);
        frames(2);
        EXPECT_FALSE(failPanel->activeSelf());
        expectBalance(money);
    }
    setBalance(-100);
    frames(1);
    EXPECT_TRUE(failPanel->activeSelf());
    expectBalance(0);
}

TEST_F(FuelStationTest, AnyBodyOpensTheFuelPanelAndLeavingOrGuncelleClosesIt) {
    startStation(1000);
    Object* car = body("Car", "Car");
    frames(1);
    EXPECT_FALSE(fuelPanel->activeSelf());
    // The station's zone covers the origin, so this position puts the body inside; the frame that
    // follows lets the station notice it.
    car->setPosition({});
    frames(1);
    EXPECT_TRUE(fuelPanel->activeSelf()) << "whatever the body is";
    car->setPosition(kFarAway);
    frames(1);
    EXPECT_FALSE(fuelPanel->activeSelf());

    vehicle->object().setPosition({});
    frames(1);
    EXPECT_TRUE(fuelPanel->activeSelf());
    // No frame runs between the call and the check: guncelle closes the panel itself, while the
    // vehicle is still inside.
    call(*station, "guncelle");
    EXPECT_FALSE(fuelPanel->activeSelf());
}

TEST_F(FuelStationTest, TheVehicleIsLookedUpTwoSecondsAfterStartSoALateOneIsFound) {
    buildStation(1000);
    frames(1);  // started
    // Taken after the first frame, because the two seconds count from the station's start. Three
    // and then four frames make 1.75 s, and one more reaches 2 s.
    const double started = world().time().time();
    frames(3);
    host::VehicleController* late = truck("Late truck");
    frames(4);
    ASSERT_DOUBLE_EQ(world().time().time() - started, 1.75);
    EXPECT_EQ(station->arac, nullptr);
    frames(1);
    EXPECT_EQ(station->arac, late);
    EXPECT_EQ(station->parklar, manager) << "the manager is found at start";
}

TEST_F(FuelStationTest, AnEarlySaleFindsTheVehicleThenAndThere) {
    buildStation(1000);
    host::VehicleController* v = truck("Truck");
    frames(2);  // 0.5 s
    // The scheduled lookup is still to come, so the sale itself must search for the vehicle before
    // it can work out what fits.
    ASSERT_EQ(station->arac, nullptr);
    call(*station, "fueliki");
    EXPECT_EQ(station->arac, v);
    EXPECT_FLOAT_EQ(v->fuelLevel, 50);
    expectBalance(850);
    EXPECT_EQ(starts("cash"), 1);
}

TEST_F(FuelStationTest, WithNoVehicleInTheSceneNothingIsSoldUntilOneAppears) {
    buildStation(1000);
    frames(2);
    for (const Sale& s : kSales) {
        SCOPED_TRACE(s.operation);
        call(*station, s.operation);
        expectBalance(1000);
        EXPECT_FALSE(poor->activeSelf());
    }
    manager->CollisionCount = 3;
    call(*station, "videoads");
    EXPECT_EQ(manager->CollisionCount, 0) << "the repair needs no vehicle";
    // Ten frames in all, or 2.25 s after the start, so the scheduled lookup has come and gone
    // empty and the later sales must search for themselves.
    frames(8);  // past the 2-second lookup, still no vehicle
    call(*station, "fuelbir");
    expectBalance(1000);
    EXPECT_EQ(starts("cash"), 1) << "only the video reward rang";

    host::VehicleController* v = truck("Truck");
    call(*station, "fuelbir");
    EXPECT_EQ(station->arac, v);
    EXPECT_FLOAT_EQ(v->fuelLevel, 30);
    expectBalance(950);
}

TEST_F(FuelStationTest, RepairAndVideoRewardCostNothing) {
    startStation(600);
    manager->CollisionCount = 4;
    call(*station, "reapir");
    EXPECT_EQ(manager->CollisionCount, 0);
    EXPECT_EQ(manager->CollistionCountText->text, "0");
    expectBalance(600);
    EXPECT_EQ(starts("cash"), 0);

    manager->CollisionCount = 2;
    // Besides clearing the collisions, videoads adds 50 fuel to the 20 in the tank and rings the
    // till; reapir above did only the first.
    call(*station, "videoads");
    EXPECT_EQ(manager->CollisionCount, 0);
    EXPECT_FLOAT_EQ(vehicle->fuelLevel, 70);
    expectBalance(600);
    EXPECT_EQ(starts("cash"), 1);
}

TEST_F(FuelStationTest, RoadHelpPaysTwoHundredFiftyInAndTheAccidentScreenCloses) {
    startStation(-30);
    call(*station, "fuelyolyardim");
    // -30 plus 250 gives 220, so the payout also works from a negative balance.
    expectBalance(220);
    EXPECT_EQ(text->text, "220 $");
    EXPECT_EQ(starts("cash"), 1);
    EXPECT_FLOAT_EQ(vehicle->fuelLevel, 20) << "the payout is money, not fuel";

    call(*station, "kazakapat");
    EXPECT_FALSE(accident->activeSelf());
}

TEST_F(FuelStationTest, TheFirstTextComesFromTheSceneMoneyKeyUntilStartReadsItsOwn) {
    prefs().setInt(kMoneyKey, 5000);
    prefs().setInt("stationMoney", 70);
    auto* s = zone("Station")->add<FuelStation>();
    s->totalMoneyKey = "stationMoney";
    s->totalMoneyText = label("Money");
    // Created and woken at once; the label is set afterwards, so wake it again through a copy.
    auto* copy = world().instantiate(s->object())->get<FuelStation>();
    // Waking shows the money under kMoneyKey, here 5000, although totalMoneyKey names another key.
    // Start runs in the first frame and reads the station's own key, so 70 replaces it.
    EXPECT_EQ(copy->totalMoneyText->text, "5,000 $");
    frames(1);
    EXPECT_EQ(copy->totalMoney, 70);
    EXPECT_EQ(copy->totalMoneyText->text, "70 $");
    call(*copy, "ceza");
    EXPECT_EQ(prefs().getInt("stationMoney"), 20) << "changes go back under the station's own key";
    EXPECT_EQ(storedMoney(), 5000);
}

}  // namespace
}  // namespace economytest
