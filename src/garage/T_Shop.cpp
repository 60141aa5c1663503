/*
 * Turns the pending purchase into an owned and fitted part. The selection components set carID,
 * itemID and itemType and open the window; BuyItem passes the kind to buy, which checks the price
 * and the balance, charges the wallet, stores the result and updates the lock and button. The
 * wallet is looked up in awake, so that has to run before a purchase can succeed.
 */
#include "garage/T_Shop.h"

#include <cstddef>

#include "economy/T_Money.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"
#include "host/ui/Button.h"

namespace game {

namespace {
// PartSelection::owned tests for exactly this number.
constexpr int kOwned = 3;

// Gives null for a missing list or an index outside it, so callers test just one pointer: in a
// list of three, index 2 gives the last entry and 3 gives null.
template <class T>
T* at(std::vector<T*>* items, int index) {
    if (!items || index < 0 || static_cast<std::size_t>(index) >= items->size()) return nullptr;
    return (*items)[static_cast<std::size_t>(index)];
}
}  // namespace

// The numbers repeat the enum's values by hand, and buy looks names up by the enum's number, so a
// new kind needs an entry here too.
const host::EnumInfo& itemTypeNames() {
    static const host::EnumInfo names{
        "ItemType",
        {{"Ring", 0}, {"Horn", 1}, {"Guard", 2}, {"Roof", 3}, {"Exhaust", 4}, {"Teker", 5}, {"Sticker", 6}}};
    return names;
}

host::keys::PartKind partKindOf(ItemType type) {
    using host::keys::PartKind;
    switch (type) {
        case ItemType::Ring:
            return PartKind::Ring;
        case ItemType::Horn:
            return PartKind::Horn;
        case ItemType::Guard:
            return PartKind::Guard;
        case ItemType::Roof:
            return PartKind::Roof;
        case ItemType::Exhaust:
            return PartKind::Exhaust;
        case ItemType::Teker:
            // The one kind whose preference key kind goes by a different name.
            return PartKind::WheelRim;
        case ItemType::Sticker:
            return PartKind::Sticker;
    }
    return PartKind::Ring;
}

// The row points into the shop's own vectors, so changes made through it reach the shop, and it
// must not outlive the shop.
ShopRow T_Shop::row(ItemType type) {
    switch (type) {
        case ItemType::Ring:
            return {&ringPrice, &ringLocks, &ringPriceTexts, &Flagbutonlar};
        case ItemType::Horn:
            return {&hornPrice, &hornLocks, &hornPriceTexts, nullptr};
        case ItemType::Guard:
            return {&guardPrice, &guardLocks, &guardPriceTexts, &guardlar};
        case ItemType::Roof:
            return {&roofPrice, &roofLocks, &roofPriceTexts, &roflar};
        case ItemType::Exhaust:
            return {&exhaustPrice, &exhaustLocks, &exhaustPriceTexts, &egzozlar};
        case ItemType::Teker:
            return {&tekerPrice, &tekerLocks, &tekerPriceTexts, &tekerler};
        case ItemType::Sticker:
            return {&stickerPrice, &stickerLocks, &stickerPriceTexts, &sticbutonlar};
    }
    return {};
}

void T_Shop::awake() {
    tMoney = world().findFirst<T_Money>();
}

void T_Shop::ShowWindow(bool state) {
    if (shopWindow) shopWindow->setActive(state);
}

void T_Shop::BuyItem() {
    // The kinds are tried in this order; only the pending one matches.
    for (ItemType type : {ItemType::Ring, ItemType::Teker, ItemType::Sticker, ItemType::Guard, ItemType::Roof,
                          ItemType::Exhaust, ItemType::Horn})
        if (itemType == type) buy(type);
    // Closes the window after a refused purchase as well as a completed one.
    ShowWindow(false);
}

void T_Shop::buy(ItemType type) {
    ShopRow r = row(type);
    if (itemID < 0 || static_cast<std::size_t>(itemID) >= r.price->size()) {
        // A purchase window left open on an item the price table does not list sells nothing.
        host::log("T_Shop: no price for item " + std::to_string(itemID) + " of kind " +
                  *itemTypeNames().nameOf(static_cast<int>(type)));
        return;
    }
    if (!tMoney) {
        host::log("T_Shop: no wallet in the scene");
        return;
    }
    // A balance equal to the price is enough: 500 buys an item priced 500, while 499 is refused.
    const int price = (*r.price)[static_cast<std::size_t>(itemID)];
    // Judged on and paid from the stored balance, through the wallet.
    if (tMoney->GetMoney() < price) {
        tMoney->PlayAudio(1);
        if (tMoney->showOfferWindow) tMoney->showOfferWindow->setActive(true);
        return;
    }
    // Charged only after the checks for price, wallet and balance have passed, since each of them
    // returns early.
    tMoney->ChangeMoney(-price);
    host::PrefStore& prefs = world().services().prefs();
    const host::keys::PartKind kind = partKindOf(type);
    prefs.setInt(host::keys::partOwned(carID, kind, itemID), kOwned);
    // A bought part is also fitted at once, replacing the item stored as fitted for this vehicle
    // and kind.
    prefs.setInt(host::keys::partFitted(carID, kind), itemID);
    host::Object* lock = at(r.locks, itemID);
    host::Button* button = at(r.buttons, itemID);
    if (type == ItemType::Exhaust) {
        if (button) button->setInteractable(false);
        if (lock) lock->setActive(false);
    } else {
        if (lock) lock->setActive(false);
        if (button) button->setInteractable(false);
    }
    tMoney->PlayAudio(0);
    if (boxSound) boxSound->Play();
}

// Works on whatever carID currently holds, and touches neither the wallet nor the locks and
// buttons.
void T_Shop::aksesuar() {
    host::PrefStore& prefs = world().services().prefs();
    prefs.setInt(host::keys::partOwned(carID, host::keys::PartKind::Ring, 1), kOwned);
    prefs.setInt(host::keys::partFitted(carID, host::keys::PartKind::Ring), 1);
}

}  // namespace game
