// The parts shop and its seven rows: labels and locks at start, item taps, the purchase
// and its refusal, kind by kind.
#include <functional>

#include "garage/GarageFixture.h"
#include "missions/FirstRun.h"

namespace garagetest {
namespace {

// Not 0, so a key built with car 0 by mistake would not pass for this vehicle's.
constexpr int kCar = 2;
// One price for each of the kItems items. Item 3 at 400 is the one the purchase tests buy.
const std::vector<int> kPrices{0, 100, 250, 400, 1000};

// What differs between the seven rows.
struct Kind {
    // The type's number is also the index into rows and selections.
    ItemType type;
    const char* name;
    // Operation names, which are not unique to a kind: the Ring and Teker rows share SelectRing,
    // and Roof and Sticker share SelectRoof. The component from row() decides which kind is meant.
    const char* select;
    const char* selectTest;  // nullptr: the horn row has none
    PartKind part;
    bool buttonsFirst;  // buttons made interactable before the owned test
};
// Some tests pick a kind by its position here (0, 4 and 5), so changing the order would make them
// test another row.
const Kind kKinds[] = {
    {ItemType::Ring, "Ring", "SelectRing", "SelectRingtest", PartKind::Ring, true},
    {ItemType::Horn, "Horn", "SelectHorn", nullptr, PartKind::Horn, false},
    {ItemType::Guard, "Guard", "SelectGuard", "SelectGuardtest", PartKind::Guard, false},
    {ItemType::Roof, "Roof", "SelectRoof", "SelectRooftest", PartKind::Roof, true},
    {ItemType::Exhaust, "Exhaust", "SelectExhaust", "SelectExhausttest", PartKind::Exhaust, false},
    {ItemType::Teker, "Teker", "SelectRing", "SelectRingtest", PartKind::WheelRim, false},
    {ItemType::Sticker, "Sticker", "SelectRoof", "SelectRooftest", PartKind::Sticker, true},
};

class ShopTest : public GarageFixture {
protected:
    // Creates everything first and then runs one frame to start it. Ownership and fitted keys that
    // a test wants seen at start must be in the store before this call.
    void build(int money) {
        tMoney = wallet(money);
        v = vehicle(kCar);
        tShop = shop(kPrices);
        Object* rowsObject = world().createObject("Rows");
        // The slots follow the numbers of ItemType, because row() indexes by the type; a component
        // in the wrong slot would get another kind's taps.
        selections[0] = rowsObject->add<game::T_RingSelection>();
        selections[1] = rowsObject->add<game::T_HornSelection>();
        selections[2] = rowsObject->add<game::T_GuardSelection>();
        selections[3] = rowsObject->add<game::T_RoofSelection>();
        selections[4] = rowsObject->add<game::T_ExhaustSelection>();
        selections[5] = rowsObject->add<game::T_TekerSelection>();
        selections[6] = rowsObject->add<game::T_StickerSelection>();
        frames();
    }
    host::Component& row(const Kind& k) { return *selections[static_cast<int>(k.type)]; }
    Row& ui(const Kind& k) { return rows[static_cast<int>(k.type)]; }
    // Which items of the kind show on the vehicle.
    std::string shownOnVehicle(const Vehicle& on, const Kind& k) {
        switch (k.type) {
            case ItemType::Ring:
                return shownSets(on.rings);
            case ItemType::Horn:
                return shownOf(on.horn->Horns);
            case ItemType::Guard:
                return shownOf(on.guard->Guards);
            case ItemType::Roof:
                return shownOf(on.roof->Roofs);
            case ItemType::Exhaust:
                return shownOf(on.exhaust->Exhausts);
            case ItemType::Teker:
                return shownSets(on.teker);
            case ItemType::Sticker:
                return shownOf(on.sticker->Stickerlar);
        }
        // Reached only for a value outside the enumerators, as the switch handles all seven kinds.
        return {};
    }
    // Ownership has one key per item, holding 3 once owned, while fitted() is one key per kind
    // holding the number of the fitted item.
    std::string owned(const Kind& k, int item) { return host::keys::partOwned(kCar, k.part, item); }
    std::string fitted(const Kind& k) { return host::keys::partFitted(kCar, k.part); }
    bool windowOpen() { return tShop->shopWindow->activeSelf(); }

    game::T_Money* tMoney = nullptr;
    game::T_Shop* tShop = nullptr;
    Vehicle v;
    host::Component* selections[7] = {};
};

TEST_F(ShopTest, StartFillsThePriceLabelsAndLocksWhatTheVehicleDoesNotOwn) {
    // Item 1 is owned by this car and item 2 only by the next one, so just lock 1 may open: the
    // locks still shown are "0 2 3 4".
    for (const Kind& k : kKinds) prefs().setInt(host::keys::partOwned(kCar, k.part, 1), 3);
    for (const Kind& k : kKinds)
        prefs().setInt(host::keys::partOwned(kCar + 1, k.part, 2), 3);  // another vehicle's
    build(0);
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(ui(k).labels[3]->text, "400");
        EXPECT_EQ(shownOf(ui(k).locks), "0 2 3 4");
        // The checks below index the button list, so a row without buttons must stop here. In rows
        // with buttonsFirst, buttons 0, 2, 3 and 4 come on and 1 stays off; in the others all five
        // stay off.
        if (k.type == ItemType::Horn) continue;
        // Buttons were authored non-interactable: three rows enable them before the owned
        // test, the others keep what the scene says; owned ones are disabled either way.
        for (int i = 0; i < kItems; ++i)
            EXPECT_EQ(ui(k).buttons[static_cast<std::size_t>(i)]->interactable(), k.buttonsFirst && i != 1)
                << i;
    }
}

TEST_F(ShopTest, AFreshInstallOwnsItemZeroOfFiveKindsButNoRimOrSticker) {
    // Seeding has to come before build(), since the locks are set from the store at start.
    game::seedFirstRun(prefs());
    build(0);
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const bool seeded = k.type != ItemType::Teker && k.type != ItemType::Sticker;
        EXPECT_EQ(ui(k).locks[0]->activeSelf(), !seeded);
    }
}

TEST_F(ShopTest, TappingAnUnownedItemShowsItAndOffersItForSale) {
    build(5000);
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        // Closed first, so an open window afterwards can only come from this tap.
        tShop->ShowWindow(false);
        call(row(k), k.select, num(3));
        EXPECT_EQ(shownOnVehicle(v, k), "3");
        EXPECT_TRUE(windowOpen());
        EXPECT_EQ(tShop->carID, kCar);
        EXPECT_EQ(tShop->itemID, 3);
        EXPECT_EQ(tShop->itemType, k.type);
        // Trying an item on must not store it as fitted; only owning it allows that.
        EXPECT_FALSE(prefs().hasKey(fitted(k)));
    }
}

TEST_F(ShopTest, TappingAnOwnedItemFitsItAndClosesTheWindow) {
    for (const Kind& k : kKinds) prefs().setInt(host::keys::partOwned(kCar, k.part, 4), 3);
    build(0);
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        tShop->ShowWindow(true);
        // Presets a pending purchase that differs from the tapped item 4, so the last check can
        // tell whether the tap overwrote it.
        tShop->itemType = ItemType::Horn;
        tShop->itemID = 0;
        call(row(k), k.select, num(4));
        EXPECT_EQ(shownOnVehicle(v, k), "4");
        EXPECT_FALSE(windowOpen());
        EXPECT_EQ(prefs().getInt(fitted(k)), 4);
        EXPECT_EQ(tShop->itemID, 0);  // an owned tap records no purchase
    }
}

TEST_F(ShopTest, TestTapsNeverOpenTheWindowButStillRecordThePurchase) {
    build(5000);
    for (const Kind& k : kKinds) {
        if (!k.selectTest) continue;
        SCOPED_TRACE(k.name);
        // Opened first, so the check below proves that the test tap itself closes it.
        tShop->ShowWindow(true);
        call(row(k), k.selectTest, num(2));
        EXPECT_EQ(shownOnVehicle(v, k), "2");
        EXPECT_FALSE(windowOpen());
        EXPECT_EQ(tShop->itemType, k.type);
        EXPECT_EQ(tShop->itemID, 2);
    }
}

TEST_F(ShopTest, BuyingAtExactlyThePriceLeavesNothingAndFitsTheItem) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        // Rebuilt for every kind, so each purchase starts with exactly 400, the price of item 3.
        build(400);
        // The tap records the car, kind and item in the shop, and BuyItem then works from that
        // record.
        call(row(k), k.select, num(3));
        call(*tShop, "BuyItem");
        EXPECT_EQ(tMoney->totalMoney, 0);
        EXPECT_EQ(prefs().getInt(host::keys::kTotalMoneyKey), 0);
        EXPECT_EQ(tMoney->totalMoneyText->text, "0 $");
        EXPECT_EQ(prefs().getInt(owned(k, 3)), 3);
        EXPECT_EQ(prefs().getInt(fitted(k)), 3);
        EXPECT_FALSE(ui(k).locks[3]->activeSelf());
        // Skips the check for the row that has no buttons.
        if (!ui(k).buttons.empty()) {
            EXPECT_FALSE(ui(k).buttons[3]->interactable());
        }
        EXPECT_FALSE(windowOpen());
        EXPECT_EQ(shownOnVehicle(v, k), "3");
        // The sounds are counted only after a frame has run.
        frames();
        EXPECT_EQ(starts("buy"), 1);
        EXPECT_EQ(starts("box"), 1);
        EXPECT_EQ(starts("error"), 0);
        // Only the pending kind was bought.
        for (const Kind& other : kKinds) {
            if (other.type != k.type) {
                EXPECT_FALSE(prefs().hasKey(owned(other, 3))) << other.name;
            }
        }
        // All the rounds share one engine, so the store, the scene and the sound events must each
        // be cleared. Otherwise the next kind would find keys from this one and count two "buy"
        // sounds.
        prefs().deleteAll();
        world().clearScene();
        engine->audio->clearEvents();
    }
}

TEST_F(ShopTest, ARefusedPurchaseLeavesTheItemShownButNotFittedAfterARestart) {
    // Gives every kind a fitted item 1 that the refused purchase of item 3 must not replace.
    for (const Kind& k : kKinds) prefs().setInt(fitted(k), 1);
    // One short of the price of 400.
    build(399);
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        // The offer window stays open after a refusal, so it is closed here to make each kind open
        // it anew.
        tMoney->showOfferWindow->setActive(false);
        call(row(k), k.select, num(3));
        call(*tShop, "BuyItem");
        EXPECT_EQ(tMoney->totalMoney, 399);
        EXPECT_TRUE(tMoney->showOfferWindow->activeSelf());
        EXPECT_FALSE(windowOpen());
        EXPECT_FALSE(prefs().hasKey(owned(k, 3)));
        EXPECT_EQ(prefs().getInt(fitted(k)), 1);
        EXPECT_TRUE(ui(k).locks[3]->activeSelf());
        EXPECT_EQ(shownOnVehicle(v, k), "3");
    }
    frames();
    // One for each of the seven kinds, since the events are not cleared inside the loop.
    EXPECT_EQ(starts("error"), 7);
    EXPECT_EQ(starts("buy"), 0);
    // The garage again: the vehicle shows what was fitted before.
    world().clearScene();
    // Only the vehicle is built again. The pointers from build(), including v, are dead after the
    // scene was cleared. Item 1 has no ownership key, so the vehicle must show it from the fitted
    // key alone.
    Vehicle again = vehicle(kCar);
    frames();
    for (const Kind& k : kKinds) EXPECT_EQ(shownOnVehicle(again, k), "1") << k.name;
}

TEST_F(ShopTest, AnUnknownPendingKindOnlyClosesTheWindow) {
    build(5000);
    tShop->ShowWindow(true);
    // Outside the seven kinds, which run from 0 to 6, so it matches no row.
    tShop->itemType = static_cast<ItemType>(9);
    tShop->itemID = 1;
    call(*tShop, "BuyItem");
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(tMoney->totalMoney, 5000);
}

TEST_F(ShopTest, AnItemThePriceTableDoesNotListSellsNothing) {
    build(5000);
    tShop->itemType = ItemType::Guard;
    // The price list ends at item 4. The balance of 5000 covers every listed price, so lack of
    // money can't be what stops this sale.
    tShop->itemID = 7;
    tShop->ShowWindow(true);
    call(*tShop, "BuyItem");
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(tMoney->totalMoney, 5000);
    EXPECT_FALSE(prefs().hasKey(host::keys::partOwned(kCar, PartKind::Guard, 7)));
}

TEST_F(ShopTest, TheAccessoryGiftGrantsRingItemOneForFree) {
    build(100);
    // Differs from kCar, so the keys below show that the gift goes by the shop's carID and not by
    // the vehicle in the scene.
    tShop->carID = 6;
    call(*tShop, "aksesuar");
    EXPECT_EQ(prefs().getInt("6Ring1"), 3);
    EXPECT_EQ(prefs().getInt("6RingID"), 1);
    EXPECT_EQ(tMoney->totalMoney, 100);
}

TEST_F(ShopTest, SetRowsShowOnlyTheTappedSet) {
    build(5000);
    const Kind& ring = kKinds[0];
    const Kind& rim = kKinds[5];
    // Shows another set beforehand, so the tap on 13 has to hide set 9 as well as show its own.
    // Both numbers lie past the five priced items: a row must also cope with sets that have no
    // lock or label.
    v.rings->SetRing(9, true);
    call(row(ring), ring.select, num(13));
    EXPECT_EQ(shownSets(v.rings), "13");
    v.teker->SetRing(6, true);
    call(row(rim), rim.select, num(10));
    EXPECT_EQ(shownSets(v.teker), "10");
}

TEST_F(ShopTest, ARowFollowsTheVehicleOnShowAfterTheOldOneIsGone) {
    build(5000);
    const Kind& exhaust = kKinds[4];
    // Everything in v is dead from here on; only next may be used.
    world().destroy(v.root);
    frames();
    // Car 7 owns item 2 and car 2 does not. A row still holding the old car would offer the item
    // for sale and open the window instead of writing "7ExhaustID".
    prefs().setInt(host::keys::partOwned(7, PartKind::Exhaust, 2), 3);
    Vehicle next = vehicle(7, "Next");
    frames();
    call(row(exhaust), exhaust.select, num(2));
    EXPECT_EQ(shownOf(next.exhaust->Exhausts), "2");
    EXPECT_EQ(prefs().getInt("7ExhaustID"), 2);
    EXPECT_FALSE(windowOpen());
}

}  // namespace
}  // namespace garagetest
