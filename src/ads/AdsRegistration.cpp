/*
 * Describes the advertising components to the registry: each class is added once, with its data
 * members as named fields and its callable methods as named ops. The four odullu offers share a
 * set of money members, which a template adds before their own. The names are plain strings,
 * separate from the C++ identifiers, so renaming a member does not rename its entry.
 */
#include "ads/AdsRegistration.h"

#include "ads/InterstitialAds.h"
#include "ads/RewardedAdOffers.h"
#include "ads/SharedVideoOffers.h"
#include "economy/FuelStation.h"
#include "economy/T_Money.h"
#include "host/Registry.h"
#include "host/ui/Label.h"
#include "host/vehicle/VehicleController.h"
#include "missions/ParkingManager.h"

namespace game {

namespace {

// The held balance, its key and its label, with the penalty and the label refresh.
template <class T>
host::ClassBuilder<T>& moneyFields(host::ClassBuilder<T>& b) {
    // Works for any class that has these members, inherited or its own; a class lacking one fails
    // to compile.
    b.field("totalMoneyText", &T::totalMoneyText)
        .field("totalMoney", &T::totalMoney)
        .field("totalMoneyKey", &T::totalMoneyKey)
        .op("ceza", &T::ceza)
        .op("UpdateDisplay", &T::UpdateDisplay)
        .op("YeniReklamAl", &T::YeniReklamAl);
    // Handing the builder back lets the caller chain its own fields and ops onto the shared ones.
    return b;
}

}  // namespace

void registerAds(host::Registry& registry) {
    {
        // The builder needs a name because moneyFields takes it by non-const reference, which a
        // temporary cannot bind to.
        auto b = registry.add<odullu>();
        moneyFields(b).field("cars", &odullu::cars).op("ac", &odullu::ac);
    }
    {
        auto b = registry.add<odullu2>();
        moneyFields(b)
            .field("cars", &odullu2::cars)
            .field("yakit", &odullu2::yakit)
            .field("fail", &odullu2::fail)
            .field("sos", &odullu2::sos)
            .op("ac", &odullu2::ac);
    }
    {
        auto b = registry.add<odullu3>();
        moneyFields(b).field("kapat", &odullu3::kapat).op("ac", &odullu3::ac);
    }
    {
        auto b = registry.add<odulluoyun>();
        moneyFields(b).op("ac", &odulluoyun::ac);
    }
    // Has no held balance to describe, so it skips moneyFields and lists its own members.
    registry.add<videoads>()
        .field("para", &videoads::para)
        .op("ac", &videoads::ac)
        .op("YeniReklamAl", &videoads::YeniReklamAl);

    registry.add<rewarvideo>()
        .field("cars", &rewarvideo::cars)
        .op("reklamac", &rewarvideo::reklamac)
        .op("reklamyukle", &rewarvideo::reklamyukle);
    registry.add<yeniodullu>()
        .field("cars", &yeniodullu::cars)
        .field("yakit", &yeniodullu::yakit)
        .field("durum", &yeniodullu::durum)
        .field("fail", &yeniodullu::fail)
        .op("reklamac", &yeniodullu::reklamac)
        .op("reklamyukle", &yeniodullu::reklamyukle)
        .op("demo", &yeniodullu::demo);

    // YeniReklamAl and ReklamAc come from InterstitialOffer, which is not added itself; both
    // classes built on it list them again.
    registry.add<gecisreklam>()
        .field("reklamdosyam", &gecisreklam::reklamdosyam)
        .op("YeniReklamAl", &gecisreklam::YeniReklamAl)
        .op("ReklamAc", &gecisreklam::ReklamAc)
        .op("gostersene", &gecisreklam::gostersene);
    registry.add<ReklamInterstitial>()
        .op("YeniReklamAl", &ReklamInterstitial::YeniReklamAl)
        .op("ReklamAc", &ReklamInterstitial::ReklamAc);
    registry.add<banner>().op("bannerkapat", &banner::bannerkapat).op("bannerac", &banner::bannerac);
    registry.add<kontrol>().field("reklamlar", &kontrol::reklamlar);
}

}  // namespace game
