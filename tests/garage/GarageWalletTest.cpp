// The garage's spenders (parts shop, vehicle stand, upgrade screen) all pay through the one
// wallet; money that reached the store another way since the garage opened (the developer
// gift and key) must count in what they can afford and must survive what they take.
#include <functional>

#include "economy/MoneyText.h"
#include "garage/GarageFixture.h"
#include "host/Input.h"
#include "menus/UpgradeSystem.h"
#include "menus/VehicleSelect.h"
#include "missions/FirstRun.h"

namespace garagetest {
namespace {

class GarageWalletTest : public GarageFixture {
protected:
    void build(int money) {
        // A game already started: the stand would seed an empty store and reset the reward total.
        game::seedFirstRun(prefs());
        prefs().setInt(host::keys::kCoins, 100000);
        // The developer key and gift are among the ways money arrives here.
        engine->services.config.set(host::GameConfig::kDeveloperKeys, "true");
        tMoney = wallet(money);
        tShop = shop({0, 100, 250, 400, 1000});

        for (int i = 0; i < 3; ++i) {
            auto t = world().createDetached("Vehicle" + std::to_string(i));
            t->setTag("Player");
            templates.push_back(std::move(t));
        }
        Object* o = world().createDetached("Stand").release();
        stand = o->add<game::VehicleSelect>();
        for (auto& t : templates) stand->vehicles.push_back(t.get());
        stand->point = world().createObject("Point");
        stand->Values = {0, 3000, 12000};
        stand->Lock = panel("Lock", false);
        stand->Shop = panel("StandNotEnough", false);
        stand->Buy = panel("BuyButton", false);
        world().attach(std::unique_ptr<Object>(o));

        Object* u = world().createDetached("Upgrades").release();
        upgrades = u->add<game::UpgradeSystem>();
        for (int i = 0; i < 10; ++i) upgrades->enginePrice.push_back(100 * (i + 1));
        upgrades->Shop = panel("UpgradeNotEnough", false);
        world().attach(std::unique_ptr<Object>(u));
        frames();
    }
    void pressE() {
        engine->input->pressKey(host::KeyCode::E);
        frames();
        engine->input->releaseKey(host::KeyCode::E);
    }
    void buyPart(ItemType type, int item) {
        tShop->carID = 0;
        tShop->itemType = type;
        tShop->itemID = item;
        call(*tShop, "BuyItem");
    }

    game::T_Money* tMoney = nullptr;
    game::T_Shop* tShop = nullptr;
    game::VehicleSelect* stand = nullptr;
    game::UpgradeSystem* upgrades = nullptr;
    std::vector<std::unique_ptr<Object>> templates;
};

TEST_F(GarageWalletTest, PurchasesPayFromTheStoredBalanceWhateverPutItThere) {
    build(500);
    struct Step {
        const char* what;
        std::function<void()> act;
        int money;          // stored and shown after the step
        Object* refusedBy;  // the panel that turned the purchase down, if any
    };
    // Each step starts from the balance the one before it left, so they can't be reordered: 500 +
    // 10000 = 10500, then 10500 - 1000 = 9500, and so on. The array must come after build(),
    // because it copies the panel pointers.
    const Step steps[] = {
        {"developer gift", [&] { call(*tMoney, "paraver"); }, 10500, nullptr},
        {"exhaust for 1000", [&] { buyPart(ItemType::Exhaust, 4); }, 9500, nullptr},
        {"developer key", [&] { pressE(); }, 10500, nullptr},
        {"engine upgrade for 100", [&] { call(*upgrades, "EngineUpgrade"); }, 10400, nullptr},
        {"developer key", [&] { pressE(); }, 11400, nullptr},
        {"vehicle 1 for 3000",
         [&] {
             call(*stand, "NextCar");
             call(*stand, "BuyCar");
         },
         8400, nullptr},
        {"vehicle 2 for 12000 refused",
         [&] {
             // Moves on from vehicle 1 to vehicle 2. The refusal leaves the choice there, so the
             // later purchase calls BuyCar alone.
             call(*stand, "NextCar");
             call(*stand, "BuyCar");
         },
         8400, stand->Shop},
        {"horn for 400", [&] { buyPart(ItemType::Horn, 3); }, 8000, nullptr},
        {"developer gift", [&] { call(*tMoney, "paraver"); }, 18000, nullptr},
        {"vehicle 2 for 12000", [&] { call(*stand, "BuyCar"); }, 6000, nullptr},
        {"ring set for 1000 after spending it down",
         [&] {
             // SetMoney adds its argument: 6000 - 5500 = 500, too little for the ring set at 1000.
             call(*tMoney, "SetMoney", Value::ofInt(-5500));
             buyPart(ItemType::Ring, 4);
         },
         500, tMoney->showOfferWindow},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        frames();
        // The store, the component and the label must agree after every step.
        EXPECT_EQ(prefs().getInt(host::keys::kTotalMoneyKey), s.money);
        EXPECT_EQ(tMoney->GetMoney(), s.money);
        EXPECT_EQ(tMoney->totalMoneyText->text, game::moneyText(s.money));
        // Exactly the expected panel may be open, and none when refusedBy is null. Each is then
        // closed by hand so it can't count for the next step.
        for (Object* refusal : {stand->Shop, tMoney->showOfferWindow, upgrades->Shop}) {
            EXPECT_EQ(refusal->activeSelf(), refusal == s.refusedBy) << refusal->name();
            refusal->setActive(false);
        }
    }
    EXPECT_EQ(prefs().getInt("0Exhaust4"), 3);
    EXPECT_EQ(prefs().getInt("0Horn3"), 3);
    // A refused purchase writes no key at all, not even a zero.
    EXPECT_FALSE(prefs().hasKey("0Ring4"));
    EXPECT_EQ(prefs().getInt("Truck1"), 3);
    EXPECT_EQ(prefs().getInt("Truck2"), 3);
    EXPECT_EQ(prefs().getInt("Engine0"), 1);
    EXPECT_EQ(prefs().getInt(host::keys::kCoins), 100000) << "the reward total is never spent";
}

}  // namespace
}  // namespace garagetest
