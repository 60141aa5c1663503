/*
 * Tells the registry which garage components exist and which of their fields and operations can be
 * reached by name. registerGarage runs three helpers, and each adds a class and chains its members
 * onto the builder that add returns. The strings are separate from the C++ identifiers: the
 * compiler catches a renamed member but not a mistyped string, and changing a string changes the
 * name that users of the registry must give.
 */
#include "garage/GarageRegistration.h"

#include <string>

#include "economy/T_Money.h"
#include "garage/ColorPicker.h"
#include "garage/PartFitting.h"
#include "garage/PartSelection.h"
#include "garage/PlateLoader.h"
#include "garage/PlateTexts.h"
#include "garage/T_Shop.h"
#include "host/Registry.h"
#include "host/audio/AudioSource.h"
#include "host/render/Material.h"
#include "host/ui/Button.h"
#include "host/ui/InputField.h"
#include "host/ui/Label.h"
#include "host/ui/Text3D.h"

namespace game {

namespace {

// Shared by T_Teker and T_Rings, which hold an array of sets instead of one list. An array element
// has no member pointer of its own, so each set becomes a property with a getter and a setter:
// Ring_0 to Ring_10 for T_Teker, Ring_0 to Ring_13 for T_Rings.
template <class T>
void addSets(host::ClassBuilder<T> b) {
    b.field("carID", &T::carID);
    // k is captured by value because the lambdas are kept after the loop variable is gone. The
    // getter returns a copy of the list, so a change has to go back through the setter, which
    // replaces the whole set.
    for (int k = 0; k < T::kSets; ++k)
        b.template property<std::vector<host::Object*>>(
            "Ring_" + std::to_string(k), [k](const T& c) { return c.sets[static_cast<std::size_t>(k)]; },
            [k](T& c, const std::vector<host::Object*>& v) { c.sets[static_cast<std::size_t>(k)] = v; });
}

// The show operations take an item and a flag, so code calls them, never a button.
void registerFitting(host::Registry& registry) {
    // carID is declared in SinglePartFitting, so &T_Exhaust::carID is a pointer to a member of the
    // base; field has to accept that as well as members of the class itself.
    registry.add<T_Exhaust>().field("carID", &T_Exhaust::carID).field("Exhausts", &T_Exhaust::Exhausts);
    registry.add<T_Guard>().field("carID", &T_Guard::carID).field("Guards", &T_Guard::Guards);
    registry.add<T_Horn>().field("carID", &T_Horn::carID).field("Horns", &T_Horn::Horns);
    registry.add<T_Roof>().field("carID", &T_Roof::carID).field("Roofs", &T_Roof::Roofs);
    registry.add<T_Sticker>().field("carID", &T_Sticker::carID).field("Stickerlar", &T_Sticker::Stickerlar);
    // Both classes use the same Ring_ names, so a set is identified by its class and number
    // together.
    addSets(registry.add<T_Teker>());
    addSets(registry.add<T_Rings>());

    // SetColor takes a single number, which a palette button can supply, so it is offered as an
    // operation where the two-argument setters above are not.
    registry.add<ColorPicker>()
        .field("renk", &ColorPicker::renk)
        .field("mini", &ColorPicker::mini)
        .field("volvo", &ColorPicker::volvo)
        .field("bir", &ColorPicker::bir)
        .field("iki", &ColorPicker::iki)
        .field("tir", &ColorPicker::tir)
        .field("Colors", &ColorPicker::Colors)
        .op("SetColor", &ColorPicker::SetColor);
}

void registerShop(host::Registry& registry) {
    // Each part kind has Price, Locks and PriceTexts under its own prefix, so a new kind needs the
    // same three here. Every kind but the horn also has a further list, and those names follow no
    // common pattern. itemType goes through enumField, which takes the table of names for its
    // values.
    registry.add<T_Shop>()
        .field("shopWindow", &T_Shop::shopWindow)
        .field("carID", &T_Shop::carID)
        .field("itemID", &T_Shop::itemID)
        .enumField("itemType", &T_Shop::itemType, itemTypeNames())
        .field("hornPrice", &T_Shop::hornPrice)
        .field("hornLocks", &T_Shop::hornLocks)
        .field("hornPriceTexts", &T_Shop::hornPriceTexts)
        .field("boxSound", &T_Shop::boxSound)
        .field("ringPrice", &T_Shop::ringPrice)
        .field("ringLocks", &T_Shop::ringLocks)
        .field("ringPriceTexts", &T_Shop::ringPriceTexts)
        .field("Flagbutonlar", &T_Shop::Flagbutonlar)
        .field("guardPrice", &T_Shop::guardPrice)
        .field("guardLocks", &T_Shop::guardLocks)
        .field("guardPriceTexts", &T_Shop::guardPriceTexts)
        .field("guardlar", &T_Shop::guardlar)
        .field("roofPrice", &T_Shop::roofPrice)
        .field("roofLocks", &T_Shop::roofLocks)
        .field("roofPriceTexts", &T_Shop::roofPriceTexts)
        .field("roflar", &T_Shop::roflar)
        .field("exhaustPrice", &T_Shop::exhaustPrice)
        .field("exhaustLocks", &T_Shop::exhaustLocks)
        .field("exhaustPriceTexts", &T_Shop::exhaustPriceTexts)
        .field("egzozlar", &T_Shop::egzozlar)
        .field("tekerPrice", &T_Shop::tekerPrice)
        .field("tekerLocks", &T_Shop::tekerLocks)
        .field("tekerPriceTexts", &T_Shop::tekerPriceTexts)
        .field("tekerler", &T_Shop::tekerler)
        .field("stickerPrice", &T_Shop::stickerPrice)
        .field("stickerLocks", &T_Shop::stickerLocks)
        .field("stickerPriceTexts", &T_Shop::stickerPriceTexts)
        .field("sticbutonlar", &T_Shop::sticbutonlar)
        .field("tMoney", &T_Shop::tMoney)
        .op("ShowWindow", &T_Shop::ShowWindow)
        .op("BuyItem", &T_Shop::BuyItem)
        .op("aksesuar", &T_Shop::aksesuar);

    // The selection classes share one layout: a list, a select operation, usually a test variant
    // of it, and UpdateLocks.
    registry.add<T_RingSelection>()
        .field("rings", &T_RingSelection::rings)
        .op("SelectRing", &T_RingSelection::SelectRing)
        .op("SelectRingtest", &T_RingSelection::SelectRingtest)
        .op("UpdateLocks", &T_RingSelection::UpdateLocks);
    // The one selection class without a test operation.
    registry.add<T_HornSelection>()
        .field("horns", &T_HornSelection::horns)
        .op("SelectHorn", &T_HornSelection::SelectHorn)
        .op("UpdateLocks", &T_HornSelection::UpdateLocks);
    registry.add<T_GuardSelection>()
        .field("guards", &T_GuardSelection::guards)
        .op("SelectGuard", &T_GuardSelection::SelectGuard)
        .op("SelectGuardtest", &T_GuardSelection::SelectGuardtest)
        .op("UpdateLocks", &T_GuardSelection::UpdateLocks);
    registry.add<T_RoofSelection>()
        .field("roofs", &T_RoofSelection::roofs)
        .op("SelectRoof", &T_RoofSelection::SelectRoof)
        .op("SelectRooftest", &T_RoofSelection::SelectRooftest)
        .op("UpdateLocks", &T_RoofSelection::UpdateLocks);
    registry.add<T_ExhaustSelection>()
        .field("exhausts", &T_ExhaustSelection::exhausts)
        .op("SelectExhaust", &T_ExhaustSelection::SelectExhaust)
        .op("SelectExhausttest", &T_ExhaustSelection::SelectExhausttest)
        .op("UpdateLocks", &T_ExhaustSelection::UpdateLocks);
    // The operation names are the same as in T_RingSelection, so only the class tells the two
    // apart.
    registry.add<T_TekerSelection>()
        .field("tekers", &T_TekerSelection::tekers)
        .op("SelectRing", &T_TekerSelection::SelectRing)
        .op("SelectRingtest", &T_TekerSelection::SelectRingtest)
        .op("UpdateLocks", &T_TekerSelection::UpdateLocks);
    // The operations carry the names SelectRoof and SelectRooftest, as in T_RoofSelection, because
    // the strings follow the class's own method names.
    registry.add<T_StickerSelection>()
        .field("stiker", &T_StickerSelection::stiker)
        .op("SelectRoof", &T_StickerSelection::SelectRoof)
        .op("SelectRooftest", &T_StickerSelection::SelectRooftest)
        .op("UpdateLocks", &T_StickerSelection::UpdateLocks);
}

void registerPlate(host::Registry& registry) {
    // plakasistem and sirket each offer SaveUsername as an operation; plakacek and PlateLoader
    // expose fields alone, so neither has anything to call by name.
    registry.add<plakasistem>()
        .field("yazi", &plakasistem::yazi)
        .op("SaveUsername", &plakasistem::SaveUsername);
    registry.add<plakacek>().field("plaka", &plakacek::plaka);
    registry.add<sirket>()
        .field("yazi", &sirket::yazi)
        .field("plaka", &sirket::plaka)
        .op("SaveUsername", &sirket::SaveUsername);
    registry.add<PlateLoader>()
        .field("target1", &PlateLoader::target1)
        .field("target2", &PlateLoader::target2)
        .field("FileIndex", &PlateLoader::FileIndex)
        .field("path", &PlateLoader::path);
}

}  // namespace

// No class appears in more than one of these groups, so each is added once.
void registerGarage(host::Registry& registry) {
    registerFitting(registry);
    registerShop(registry);
    registerPlate(registry);
}

}  // namespace game
