/*
 * Binds the economy components to names in the host registry, one chain per class: fields as
 * member pointers, ops as methods, and properties as getter and setter pairs where the class
 * offers accessors instead. The strings are literals apart from the members, so renaming a member
 * in C++ leaves its registered name as it was. A member without an entry in its chain is not
 * registered by it. The gift components join the same registry through registerGift at the end.
 */
#include "economy/EconomyRegistration.h"

#include "economy/FuelStation.h"
#include "economy/GiftRegistration.h"
#include "economy/T_Money.h"
#include "economy/benzinaktif.h"
#include "economy/oyunayar.h"
#include "economy/parasistemi.h"
#include "economy/sos.h"
#include "economy/sosyardim.h"
#include "economy/yardim.h"
#include "host/Registry.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/ui/Label.h"
#include "host/vehicle/VehicleController.h"
#include "missions/ParkingManager.h"

namespace game {

void registerEconomy(host::Registry& registry) {
    // The method gunlukodul is reached in two ways: by this name, and directly from GiftController
    // when a gift is paid. A change to its signature has to suit both.
    registry.add<T_Money>()
        .field("totalMoney", &T_Money::totalMoney)
        .field("totalMoneyKey", &T_Money::totalMoneyKey)
        .field("totalMoneyText", &T_Money::totalMoneyText)
        .field("showOfferWindow", &T_Money::showOfferWindow)
        .field("reklamlar", &T_Money::reklamlar)
        .field("audioSource", &T_Money::audioSource)
        .field("buyClip", &T_Money::buyClip)
        .field("errorClip", &T_Money::errorClip)
        .op("UpdateDisplay", &T_Money::UpdateDisplay)
        .op("ChangeMoney", &T_Money::ChangeMoney)
        .op("SetMoney", &T_Money::SetMoney)
        .op("ceza", &T_Money::ceza)
        .op("videoreklamdoul", &T_Money::videoreklamdoul)
        .op("gunlukodul", &T_Money::gunlukodul)
        .op("paraver", &T_Money::paraver)
        .op("PlayAudio", &T_Money::PlayAudio);

    // The three money field names are the same as in the T_Money, FuelStation and yardim chains,
    // but each is bound to its own class's member. Renaming one here does not rename the others.
    registry.add<oyunayar>()
        .field("totalMoneyText", &oyunayar::totalMoneyText)
        .field("totalMoney", &oyunayar::totalMoney)
        .field("totalMoneyKey", &oyunayar::totalMoneyKey)
        .op("UpdateDisplay", &oyunayar::UpdateDisplay);

    // The name "para" belongs to this chain alone; GiftController registers a "para" too, and
    // there it is a pointer to a T_Money.
    registry.add<parasistemi>()
        .field("scoreText", &parasistemi::scoreText)
        .field("playerScore", &parasistemi::playerScore)
        .field("para", &parasistemi::para)
        .op("UpdateScore", &parasistemi::UpdateScore);

    // FuelStation looks up parklar in start and arac two seconds later, so a value set through
    // either field before then is replaced by the lookup. The fuel ops take no arguments: their
    // prices are written in the methods, and the penalty, rescue and payout amounts are class
    // constants, so none of these can be set from here.
    registry.add<FuelStation>()
        .field("totalMoneyText", &FuelStation::totalMoneyText)
        .field("totalMoney", &FuelStation::totalMoney)
        .field("totalMoneyKey", &FuelStation::totalMoneyKey)
        .field("benzinpanel", &FuelStation::benzinpanel)
        .field("yetersizbakiye", &FuelStation::yetersizbakiye)
        .field("cash", &FuelStation::cash)
        .field("fail", &FuelStation::fail)
        .field("arac", &FuelStation::arac)
        .field("parklar", &FuelStation::parklar)
        .field("kazaekran", &FuelStation::kazaekran)
        .op("fuelbir", &FuelStation::fuelbir)
        .op("fueliki", &FuelStation::fueliki)
        .op("fueluc", &FuelStation::fueluc)
        .op("fueldort", &FuelStation::fueldort)
        .op("fuelbes", &FuelStation::fuelbes)
        .op("sosyardimfuel", &FuelStation::sosyardimfuel)
        .op("UpdateDisplay", &FuelStation::UpdateDisplay)
        .op("ceza", &FuelStation::ceza)
        .op("kazakapat", &FuelStation::kazakapat)
        .op("reapir", &FuelStation::reapir)
        .op("videoads", &FuelStation::videoads)
        .op("fuelyolyardim", &FuelStation::fuelyolyardim)
        .op("guncelle", &FuelStation::guncelle);

    // The point's own state goes through accessors so that a vehicle destroyed while inside
    // is let go of like any other reference.
    registry.add<yardim>()
        .property<host::VehicleController*>(
            "targetVehicle", [](const yardim& y) { return y.targetVehicle(); },
            [](yardim& y, host::VehicleController* const& v) { y.setTargetVehicle(v); })
        .field("totalMoneyText", &yardim::totalMoneyText)
        .field("totalMoney", &yardim::totalMoney)
        .field("totalMoneyKey", &yardim::totalMoneyKey)
        .field("benzinpanel", &yardim::benzinpanel)
        .field("yetersizbakiye", &yardim::yetersizbakiye)
        .field("cash", &yardim::cash)
        .property<bool>(
            "benzin", [](const yardim& y) { return y.benzin(); },
            [](yardim& y, const bool& on) { y.setBenzin(on); })
        .op("fuelbir", &yardim::fuelbir)
        .op("fueliki", &yardim::fueliki)
        .op("fueluc", &yardim::fueluc)
        .op("fueldort", &yardim::fueldort)
        .op("fuelbes", &yardim::fuelbes)
        .op("fuelyolyardim", &yardim::fuelyolyardim)
        .op("reapir", &yardim::reapir)
        .op("UpdateDisplay", &yardim::UpdateDisplay)
        .op("guncelle", &yardim::guncelle);

    // Here arac is a plain field bound straight to the member, unlike the vehicle references of
    // yardim and sos, which pass through a getter and a setter.
    registry.add<sosyardim>()
        .field("arac", &sosyardim::arac)
        .field("yakit", &sosyardim::yakit)
        .op("sosfuel", &sosyardim::sosfuel);

    // The setter takes a reference to a constant pointer, not a pointer to a constant vehicle, so
    // sos receives a vehicle it may still change. The lambda's parameter has to keep that form to
    // match the property's value type.
    registry.add<sos>()
        .property<host::VehicleController*>(
            "arackontrol", [](const sos& s) { return s.arackontrol(); },
            [](sos& s, host::VehicleController* const& v) { s.setArackontrol(v); })
        .field("W1P", &sos::W1P)
        .op("ac", &sos::ac)
        .op("doldur", &sos::doldur);

    // Twenty-three separate fields and no op. They are not held in an array, so a field added to
    // the class needs its own entry here.
    registry.add<benzinaktif>()
        .field("bir", &benzinaktif::bir)
        .field("iki", &benzinaktif::iki)
        .field("uc", &benzinaktif::uc)
        .field("dort", &benzinaktif::dort)
        .field("bes", &benzinaktif::bes)
        .field("alti", &benzinaktif::alti)
        .field("yedi", &benzinaktif::yedi)
        .field("sekiz", &benzinaktif::sekiz)
        .field("dokuz", &benzinaktif::dokuz)
        .field("on", &benzinaktif::on)
        .field("onbir", &benzinaktif::onbir)
        .field("oniki", &benzinaktif::oniki)
        .field("onuc", &benzinaktif::onuc)
        .field("ondort", &benzinaktif::ondort)
        .field("onbes", &benzinaktif::onbes)
        .field("onalti", &benzinaktif::onalti)
        .field("onyedi", &benzinaktif::onyedi)
        .field("onsekiz", &benzinaktif::onsekiz)
        .field("ondokuz", &benzinaktif::ondokuz)
        .field("yirmi", &benzinaktif::yirmi)
        .field("yirmibir", &benzinaktif::yirmibir)
        .field("yirmiiki", &benzinaktif::yirmiiki)
        .field("yirmiuc", &benzinaktif::yirmiuc);

    // Adds GiftController and DemoSceneController to the same registry. Whoever calls
    // registerEconomy already has them, and a separate call to registerGift would add both a
    // second time.
    registerGift(registry);
}

}  // namespace game
