/*
 * Handles the part rows once in PartSelection and leaves each subclass to say which fitting
 * component it works on. lookUp stores that component in the subclass, and fittingCarID and
 * showOnVehicle dereference it, so a lookup must have succeeded before either is called. Prices,
 * locks and buttons come from the shop's row for the kind, while ownership and the fitted item
 * live in the preferences.
 */
#include "garage/PartSelection.h"

#include <cstddef>
#include <string>

#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/ui/Button.h"
#include "host/ui/Label.h"

namespace game {

namespace {
constexpr int kOwned = 3;
}

T_Shop* PartSelection::shop() {
    if (!tShop) tShop = world().findFirst<T_Shop>();
    return tShop.get();
}

void PartSelection::start() {
    tShop = world().findFirst<T_Shop>();
    T_Shop* shop = tShop.get();
    if (!shop) {
        host::log(describe() + ": no T_Shop in the scene");
        return;
    }
    ShopRow row = shop->row(type());
    for (std::size_t i = 0; i < row.priceTexts->size() && i < row.price->size(); ++i)
        if (host::Label* label = (*row.priceTexts)[i]) label->text = std::to_string((*row.price)[i]);
    UpdateLocks();
}

bool PartSelection::owned(int vehicle, int item) const {
    return world().services().prefs().getInt(host::keys::partOwned(vehicle, partKindOf(type()), item)) ==
           kOwned;
}

void PartSelection::UpdateLocks() {
    T_Shop* shop = this->shop();
    if (!shop || !lookUp()) return;
    ShopRow row = shop->row(type());
    const int vehicle = fittingCarID();
    // The price list sets the number of items; locks or buttons may be fewer. With five prices and
    // three locks, items 3 and 4 have no lock to switch, but any buttons they have are still
    // handled.
    for (std::size_t i = 0; i < row.price->size(); ++i) {
        host::Object* lock = i < row.locks->size() ? (*row.locks)[i] : nullptr;
        host::Button* button = row.buttons && i < row.buttons->size() ? (*row.buttons)[i] : nullptr;
        if (lock) lock->setActive(true);
        if (button && enablesButtonsFirst()) button->setInteractable(true);
        if (!owned(vehicle, static_cast<int>(i))) continue;
        if (lock) lock->setActive(false);
        if (button) button->setInteractable(false);
    }
}

void PartSelection::select(int id, bool offer) {
    T_Shop* shop = this->shop();
    // The owned test asks the vehicle found by the last lookup; a vehicle that has gone
    // since (browsed away) is looked up afresh.
    if (!hasFitting() && !lookUp()) {
        host::log(describe() + ": no vehicle on show to fit item " + std::to_string(id) + " to");
        return;
    }
    const bool isOwned = owned(fittingCarID(), id);
    if (!lookUp()) return;
    // Comes before the shop and ownership checks, so an unowned item is previewed too, even in a
    // scene without a shop.
    showOnVehicle(id);
    if (!shop) return;
    if (isOwned) {
        world().services().prefs().setInt(host::keys::partFitted(fittingCarID(), partKindOf(type())), id);
        shop->ShowWindow(false);
        return;
    }
    // The shop gets vehicle, item and kind before its window is switched; with offer false they
    // are recorded all the same.
    shop->carID = fittingCarID();
    shop->itemID = id;
    shop->itemType = type();
    shop->ShowWindow(offer);
}

// Overwrites the old pointer even when nothing is found, which makes hasFitting false afterwards.
bool T_ExhaustSelection::lookUp() {
    exhausts = world().findFirst<T_Exhaust>();
    return exhausts;
}
bool T_GuardSelection::lookUp() {
    guards = world().findFirst<T_Guard>();
    return guards;
}
bool T_HornSelection::lookUp() {
    horns = world().findFirst<T_Horn>();
    return horns;
}
bool T_RoofSelection::lookUp() {
    roofs = world().findFirst<T_Roof>();
    return roofs;
}
bool T_StickerSelection::lookUp() {
    stiker = world().findFirst<T_Sticker>();
    return stiker;
}
bool T_TekerSelection::lookUp() {
    tekers = world().findFirst<T_Teker>();
    return tekers;
}
bool T_RingSelection::lookUp() {
    rings = world().findFirst<T_Rings>();
    return rings;
}

void T_TekerSelection::showOnVehicle(int id) {
    // SetRing touches one set only, so all eleven are hidden first. An id outside 0 to 10 leaves
    // them hidden.
    for (int k = 0; k < T_Teker::kSets; ++k) tekers->SetRing(k, false);
    tekers->SetRing(id, true);
}

void T_RingSelection::showOnVehicle(int id) {
    for (int k = 0; k < T_Rings::kSets; ++k) rings->SetRing(k, false);
    rings->SetRing(id, true);
}

}  // namespace game
