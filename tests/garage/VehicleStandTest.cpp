// The vehicle stand, the upgrade screen and the level's vehicle loader.
#include "garage/GarageFixture.h"
#include "host/scene/SceneManager.h"
#include "menus/UpgradeSystem.h"
#include "menus/VehicleLoader.h"
#include "menus/VehicleSelect.h"

namespace garagetest {
namespace {

// Checks how the stand, the upgrade screen and the level's loader read and write the same stored
// values: the chosen vehicle's number, ownership, upgrade levels and the wallet. A test stores its
// starting values first, then builds a component detached, fills its fields and attaches it,
// because the components read the store as they start. Handlers are then called by name, and the
// results are read back from the store, the panels and labels, and the vehicle found in the world
// by its tag. The fixture owns the vehicle templates while components hold plain pointers to them,
// so a test that rebuilds clears the scene before the templates.
class VehicleStandTest : public GarageFixture {
protected:
    // Vehicle templates: a tagged root with an exhaust fitting of its own number.
    void makeTemplates(int n) {
        for (int i = 0; i < n; ++i) {
            auto t = world().createDetached("Vehicle" + std::to_string(i));
            t->setTag("Player");
            // The number travels with the placed copy, which is how onShow tells which template a
            // vehicle came from.
            t->add<game::T_Exhaust>()->carID = i;
            templates.push_back(std::move(t));
        }
    }
    // Any stored vehicle number or ownership has to be set before this call. The price list has
    // four entries and there are three vehicles by default, so the end of browsing is set by the
    // vehicles, not by the prices.
    game::VehicleSelect* stand(int money, int vehicles = 3) {
        tMoney = wallet(money);
        makeTemplates(vehicles);
        Object* point = world().createObject("Point");
        point->setPosition({4, 0, 2});
        point->setEulerAngles({0, 90, 0});
        // Kept out of the world until every field is set, so the component does not start with
        // empty lists or null panels. The released pointer is owned by nobody until attach takes
        // it back.
        Object* o = world().createDetached("Stand").release();
        auto* s = o->add<game::VehicleSelect>();
        for (auto& t : templates) s->vehicles.push_back(t.get());
        s->point = point;
        s->Values = {0, 3000, 12000, 20000};
        s->Lock = panel("Lock", false);
        s->Shop = panel("NotEnough", false);
        s->Buy = panel("BuyButton", false);
        s->vehiclePriceText = label("Price");
        s->Loading = panel("Loading", false);
        s->mainMenu = panel("MainMenu", true);
        s->customizeMenu = panel("Customize", false);
        s->selectButtons = panel("SelectButtons", true);
        world().attach(std::unique_ptr<Object>(o));
        frames();
        return s;
    }
    // The number of the vehicle on show, -1 with none and -2 with more than one.
    int onShow() {
        // The detached templates carry the same tag but are not found here, so only placed
        // vehicles count. The last line needs an exhaust on the tagged object, so this cannot be
        // used on a plain object tagged by hand.
        auto shown = world().findAllWithTag("Player");
        if (shown.empty()) return -1;
        if (shown.size() > 1) return -2;
        return shown[0]->get<game::T_Exhaust>()->carID;
    }

    std::vector<std::unique_ptr<Object>> templates;
    game::T_Money* tMoney = nullptr;
};

// Building the stand on an empty store does the seeding. The wallet keeps its 500 while the reward
// total is seeded with 1000, which shows that the two balances are separate.
TEST_F(VehicleStandTest, AFreshInstallShowsVehicleZeroOwnedAndVehicleOneLockedWithItsPrice) {
    game::VehicleSelect* s = stand(500);
    EXPECT_EQ(prefs().getInt("Truck0"), 3);
    EXPECT_EQ(prefs().getInt("FirstRun"), 3);
    // The whole first-run seeding, as the entry menu would have done it.
    EXPECT_EQ(prefs().getInt("Coins"), 1000);
    EXPECT_EQ(prefs().getInt("TruckLevelNum"), 1);
    EXPECT_EQ(prefs().getInt("2Exhaust0"), 3);
    EXPECT_EQ(onShow(), 0);
    EXPECT_EQ(world().findWithTag("Player")->position(), host::Vec3(4, 0, 2));
    EXPECT_FALSE(s->Lock->activeSelf());
    EXPECT_FALSE(s->Buy->activeSelf());
    EXPECT_EQ(s->vehiclePriceText->text, "0 $");
    EXPECT_EQ(tMoney->totalMoneyText->text, "500 $");

    call(*s, "NextCar");
    frames();
    // A 1 here, rather than -2, also shows that vehicle 0 left the scene when vehicle 1 came in.
    EXPECT_EQ(onShow(), 1);
    EXPECT_TRUE(s->Lock->activeSelf());
    EXPECT_TRUE(s->Buy->activeSelf());
    EXPECT_EQ(s->vehiclePriceText->text, "3000 $");
    // Browsing writes the number even for a vehicle that cannot be chosen.
    EXPECT_EQ(prefs().getInt("TruckID"), 1);
}

TEST_F(VehicleStandTest, BrowsingStopsAtBothEndsWithoutWrapping) {
    game::VehicleSelect* s = stand(0);
    call(*s, "PrevCar");
    EXPECT_EQ(s->ID, 0);
    // Four steps over three vehicles go 0, 1, 2 and then stay at 2; with wrapping they would end
    // on 1.
    for (int i = 0; i < 4; ++i) call(*s, "NextCar");
    frames();
    EXPECT_EQ(s->ID, 2);
    EXPECT_EQ(prefs().getInt("TruckID"), 2);
    EXPECT_EQ(onShow(), 2);
    call(*s, "PrevCar");
    frames();
    EXPECT_EQ(onShow(), 1);
}

TEST_F(VehicleStandTest, TheStandStartsOnTheStoredVehicleAndANumberPastItsVehiclesShowsTheLast) {
    prefs().setInt("TruckID", 2);
    // The comma builds the stand first and then reads which vehicle it shows.
    EXPECT_EQ((stand(0), onShow()), 2);
    // The stand in the scene points at the templates, so it has to go before they are destroyed.
    world().clearScene();
    templates.clear();
    prefs().setInt("TruckID", 9);
    game::VehicleSelect* s = stand(0);
    EXPECT_EQ(onShow(), 2);
    EXPECT_EQ(s->ID, 2);
}

TEST_F(VehicleStandTest, BuyingAVehicleAtExactlyTheBalancePaysEverything) {
    // The balance equals the price of vehicle 1, so the comparison has to accept equality: 3000 -
    // 3000 leaves 0.
    game::VehicleSelect* s = stand(3000);
    call(*s, "NextCar");
    call(*s, "BuyCar");
    EXPECT_EQ(prefs().getInt("Truck1"), 3);
    EXPECT_EQ(tMoney->GetMoney(), 0);
    EXPECT_EQ(prefs().getInt(host::keys::kTotalMoneyKey), 0);
    EXPECT_EQ(tMoney->totalMoneyText->text, "0 $");
    EXPECT_FALSE(s->Lock->activeSelf());
    EXPECT_FALSE(s->Buy->activeSelf());
    EXPECT_FALSE(s->Shop->activeSelf());
}

TEST_F(VehicleStandTest, AVehicleDearerThanTheWalletShowsTheShopAndStoresNothing) {
    // One below the price of 3000, the other side of the limit. A refusal must leave the wallet,
    // the lock and the store untouched.
    game::VehicleSelect* s = stand(2999);
    call(*s, "NextCar");
    call(*s, "BuyCar");
    EXPECT_TRUE(s->Shop->activeSelf());
    EXPECT_FALSE(prefs().hasKey("Truck1"));
    EXPECT_EQ(tMoney->GetMoney(), 2999);
    EXPECT_TRUE(s->Lock->activeSelf());
}

TEST_F(VehicleStandTest, OnlyAnOwnedVehicleIsChosenOrCustomised) {
    // Vehicle 1 is on show and not owned, so the three calls that follow must change no panel and
    // queue no scene switch.
    game::VehicleSelect* s = stand(0);
    call(*s, "NextCar");
    call(*s, "SelectCarmap3");
    call(*s, "OpenCustomizeMenu");
    Object* target = panel("Target", true);
    call(*s, "GoToCustomize", Value::ofObject(target));
    EXPECT_FALSE(s->Loading->activeSelf());
    EXPECT_TRUE(s->mainMenu->activeSelf());
    EXPECT_FALSE(s->customizeMenu->activeSelf());
    EXPECT_TRUE(target->activeSelf());
    EXPECT_FALSE(engine->scenes->switchPending());

    prefs().setInt("TruckID", 1);
    call(*s, "PrevCar");
    // PrevCar has just stored 0. Putting 1 back makes the check below prove that SelectCar itself
    // writes the number of the vehicle on show.
    prefs().setInt("TruckID", 1);
    call(*s, "SelectCar");
    EXPECT_EQ(prefs().getInt("TruckID"), 0);
    call(*s, "OpenCustomizeMenu");
    EXPECT_FALSE(s->mainMenu->activeSelf());
    EXPECT_TRUE(s->customizeMenu->activeSelf());
    EXPECT_FALSE(s->selectButtons->activeSelf());
    call(*s, "GoToCustomize", Value::ofObject(target));
    EXPECT_FALSE(target->activeSelf());
}

TEST_F(VehicleStandTest, MapTwoOnlyShowsTheLoadingScreenAndTheShopLoadsItsScene) {
    game::VehicleSelect* s = stand(0);
    // A number that differs from the vehicle on show, so the 0 read back can only come from the
    // call.
    prefs().setInt("TruckID", 5);
    call(*s, "SelectCarmap2");
    EXPECT_EQ(prefs().getInt("TruckID"), 0);
    EXPECT_TRUE(s->Loading->activeSelf());
    EXPECT_FALSE(engine->scenes->switchPending());
}

class UpgradeTest : public VehicleStandTest {
protected:
    // Vehicle 1 is chosen and owned. Coins is the reward total that decides whether an upgrade is
    // allowed, and money is the wallet that pays for it. Levels must be stored before the call, as
    // the labels are filled on creation.
    game::UpgradeSystem* screen(int coins, int money) {
        prefs().setInt("Coins", coins);
        prefs().setInt("TruckID", 1);
        prefs().setInt("Truck1", 3);
        tMoney = wallet(money);
        Object* o = world().createDetached("Upgrades").release();
        auto* u = o->add<game::UpgradeSystem>();
        u->EngineTXT = label("EngineLevel");
        u->SpeedTXT = label("SpeedLevel");
        u->BrakeTXT = label("BrakeLevel");
        u->enginePriceText = label("EnginePrice");
        u->speedPriceText = label("SpeedPrice");
        u->brakePriceText = label("BrakePrice");
        // The current level is the index of the next price: engine level 3 costs enginePrice[3],
        // which is 400. Ten prices cover levels 0 to 9, so level 10 has none and reads as
        // completed.
        for (int i = 0; i < 10; ++i) {
            u->enginePrice.push_back(100 * (i + 1));
            u->speedPrice.push_back(50 * (i + 1));
            u->brakePrice.push_back(30 * (i + 1));
        }
        u->Shop = panel("NotEnough", false);
        u->upgradeMenu = panel("UpgradeMenu", false);
        u->controlls = panel("Controls", true);
        auto* box = o->add<host::AudioSource>();
        // Keeps the clip silent at creation, so its start count comes from upgrades alone.
        box->playOnAwake = false;
        box->clip = clip("box");
        u->boxSound = box;
        world().attach(std::unique_ptr<Object>(o));
        frames();
        return u;
    }
};

TEST_F(UpgradeTest, LevelsAndPricesOfTheSelectedVehicleShowWhenCreated) {
    prefs().setInt("Engine1", 3);
    prefs().setInt("Speed1", 10);
    // Belongs to another vehicle; a screen reading the wrong number would show 7 instead of 3.
    prefs().setInt("Engine0", 7);
    game::UpgradeSystem* u = screen(0, 0);
    EXPECT_EQ(u->EngineTXT->text, "3 /10");
    EXPECT_EQ(u->enginePriceText->text, "400 $");
    EXPECT_EQ(u->SpeedTXT->text, "10 /10");
    EXPECT_EQ(u->speedPriceText->text, "Completed");
    EXPECT_EQ(u->BrakeTXT->text, "0 /10");
    EXPECT_EQ(u->brakePriceText->text, "30 $");
}

TEST_F(UpgradeTest, AnUpgradeIsRefusedWhenTheRewardTotalEqualsThePrice) {
    // The reward total must be strictly above the price, so 100 against 100 is refused even with
    // 5000 in the wallet. The stand differs: it compares the wallet and accepts equality.
    game::UpgradeSystem* u = screen(100, 5000);
    call(*u, "EngineUpgrade");
    EXPECT_TRUE(u->Shop->activeSelf());
    EXPECT_EQ(u->tEngine, 0);
    EXPECT_FALSE(prefs().hasKey("Engine1"));
    EXPECT_EQ(tMoney->GetMoney(), 5000);
}

TEST_F(UpgradeTest, AboveThePriceTheWalletPaysAndTheRewardTotalStays) {
    // 101 is above both prices, 100 and 30, and is not reduced by the first upgrade, so the second
    // passes too.
    game::UpgradeSystem* u = screen(101, 30);
    call(*u, "EngineUpgrade");
    call(*u, "BrakeUpgrade");
    EXPECT_FALSE(u->Shop->activeSelf());
    EXPECT_EQ(prefs().getInt("Engine1"), 1);
    EXPECT_EQ(prefs().getInt("Brake1"), 1);
    EXPECT_EQ(prefs().getInt("Coins"), 101);
    // The wallet is not checked and may go below zero.
    EXPECT_EQ(tMoney->GetMoney(), 30 - 100 - 30);
    EXPECT_EQ(prefs().getInt(host::keys::kTotalMoneyKey), -100);
    EXPECT_EQ(u->EngineTXT->text, "1 /10");
    EXPECT_EQ(u->enginePriceText->text, "200 $");
    frames();
    EXPECT_EQ(starts("box"), 2);
}

TEST_F(UpgradeTest, TheTenthLevelReadsCompletedAndFurtherUpgradesDoNothing) {
    prefs().setInt("Speed1", 9);
    // Going from level 9 to 10 costs speedPrice[9], 500, which takes the wallet from 1000 to 500.
    // The second call must neither charge nor show the refusal panel.
    game::UpgradeSystem* u = screen(100000, 1000);
    call(*u, "SpeedUpgrade");
    EXPECT_EQ(u->SpeedTXT->text, "10 /10");
    EXPECT_EQ(u->speedPriceText->text, "Completed");
    EXPECT_EQ(tMoney->GetMoney(), 500);
    call(*u, "SpeedUpgrade");
    EXPECT_EQ(prefs().getInt("Speed1"), 10);
    EXPECT_EQ(tMoney->GetMoney(), 500);
    EXPECT_FALSE(u->Shop->activeSelf());
}

TEST_F(UpgradeTest, TheMenuOpensOnlyForAnOwnedVehicle) {
    game::UpgradeSystem* u = screen(0, 0);
    Object* target = panel("Target", false);
    call(*u, "ToggleUpgradeMenu", Value::ofObject(target));
    EXPECT_TRUE(target->activeSelf());
    call(*u, "ToggleUpgradeMenu", Value::ofObject(target));
    EXPECT_FALSE(target->activeSelf());
    // Ownership is looked up for the number stored at the time of the call. The target is hidden
    // at this point, so a toggle that wrongly went through would show it.
    prefs().setInt("TruckID", 2);
    call(*u, "ToggleUpgradeMenu", Value::ofObject(target));
    EXPECT_FALSE(target->activeSelf());
}

TEST_F(UpgradeTest, OpenUpgradeAsksTheStandWhichVehicleIsOnShow) {
    game::UpgradeSystem* u = screen(0, 0);
    game::VehicleSelect* s = stand(0);
    ASSERT_EQ(s->ID, 1);  // the stored choice, owned
    // Stored after the screen filled its labels, so the 4 below proves that OpenUpgrade reads the
    // levels again.
    prefs().setInt("Engine1", 4);
    call(*u, "OpenUpgrade");
    EXPECT_TRUE(u->upgradeMenu->activeSelf());
    EXPECT_FALSE(u->controlls->activeSelf());
    EXPECT_EQ(u->EngineTXT->text, "4 /10");
    call(*s, "NextCar");  // vehicle 2, not owned
    call(*u, "OpenUpgrade");
    EXPECT_TRUE(u->upgradeMenu->activeSelf());
}

class LoaderTest : public VehicleStandTest {
protected:
    // Runs no frames, unlike the stand's builder, and the tests look for the vehicle straight
    // afterwards, so placing has to happen while the object is attached.
    game::VehicleLoader* loader() {
        makeTemplates(3);
        Object* o = world().createDetached("Spawn").release();
        o->setPosition({10, 0, -5});
        auto* l = o->add<game::VehicleLoader>();
        for (auto& t : templates) l->Vehicle.push_back(t.get());
        world().attach(std::unique_ptr<Object>(o));
        return l;
    }
};

TEST_F(LoaderTest, TheChosenVehicleIsPlacedAtTheLoader) {
    prefs().setInt("TruckID", 1);
    prefs().setInt("Truck1", 3);
    loader();
    EXPECT_EQ(onShow(), 1);
    EXPECT_EQ(world().findWithTag("Player")->position(), host::Vec3(10, 0, -5));
}

TEST_F(LoaderTest, AVehicleNotOwnedIsNeverPlacedButTheFirstIsWithALogLine) {
    // Browsing to a vehicle on sale stores its number; vehicle 0 needs no purchase.
    const struct {
        int truckID;
        int owned;  // "Truck" + number, 0 for absent
        int placed;
        bool logged;
    } cases[] = {{2, 0, 0, true}, {2, 1, 0, true}, {2, 3, 2, false}, {0, 0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("TruckID " + std::to_string(c.truckID) + ", owned " + std::to_string(c.owned));
        world().clearScene();
        templates.clear();
        // The log and the store are emptied for each case; otherwise a line or a purchase from an
        // earlier case would decide the next one.
        host::Log::instance().clear();
        prefs().deleteAll();
        prefs().setInt("TruckID", c.truckID);
        if (c.owned) prefs().setInt("Truck" + std::to_string(c.truckID), c.owned);
        loader();
        EXPECT_EQ(onShow(), c.placed);
        EXPECT_EQ(host::Log::instance().contains(
                      "VehicleLoader on Spawn: vehicle 2 is not owned, placing vehicle 0"),
                  c.logged);
    }
}

TEST_F(LoaderTest, AVehicleAlreadyInTheSceneStaysAlone) {
    world().createObject("Authored")->setTag("Player");
    loader();
    // Counted rather than read through onShow, since the authored object has no exhaust to take a
    // number from.
    EXPECT_EQ(world().findAllWithTag("Player").size(), 1u);
}

TEST_F(LoaderTest, ANumberWithoutAVehiclePlacesTheFirst) {
    // Past the three templates. The loader falls back to the first vehicle, whereas the stand
    // shows its last.
    prefs().setInt("TruckID", 7);
    loader();
    EXPECT_EQ(onShow(), 0);
}

}  // namespace
}  // namespace garagetest
