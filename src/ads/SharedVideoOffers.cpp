/*
 * Connects each offer to the ad service's shared rewarded video and turns its two events into a
 * reload and a payout. start() fetches the video, attaches the handlers, requests a load and then
 * runs the member's own setup. ac() only asks for the show; the payout comes later, when the
 * rewarded event calls OyuncuyuOdullendir(). The money members keep their balance in the
 * preference store under totalMoneyKey, with totalMoney as a local copy for the label.
 */
#include "ads/SharedVideoOffers.h"

#include "ads/AdUnits.h"
#include "ads/OfferLookups.h"
#include "economy/FuelStation.h"
#include "economy/StoredMoney.h"
#include "economy/T_Money.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/ads/AdService.h"
#include "host/ui/Label.h"
#include "host/vehicle/VehicleController.h"

namespace game {

// --- the shared video ---

void SharedVideoOffer::start() {
    host::AdService* ads = world().system<host::AdService>();
    // Without an ad service video_ stays null, so loading and showing do nothing, and
    // startMember() is skipped as well.
    if (!ads) return;
    ads->initialize([] {});
    video_ = &ads->rewardedVideo();
    // Owned by this component: a member that has gone with its scene hears nothing more.
    listen(video_->closed, [this] { YeniReklamAl(); });
    // The reward passed in is ignored: what is paid depends on the member alone, for instance
    // kVideoReward or a refuel.
    listen(video_->rewarded, [this](const host::AdReward&) { OyuncuyuOdullendir(); });
    YeniReklamAl();
    startMember();
}

const char* SharedVideoOffer::unitName() const {
    return kRewardedUnit;
}

void SharedVideoOffer::YeniReklamAl() {
    if (video_) video_->load(adUnitId(world(), unitName()), host::defaultAdRequest());
}

void SharedVideoOffer::showVideo() {
    if (video_) video_->show();
}

// --- members with a money label ---

void SharedVideoMoneyOffer::startMember() {
    UpdateDisplay();
}

void SharedVideoMoneyOffer::lateUpdate() {
    followStoredMoney(world().services().prefs(), totalMoneyKey, totalMoney, totalMoneyText);
}

void SharedVideoMoneyOffer::UpdateDisplay() {
    totalMoney = storedMoney(world().services().prefs(), totalMoneyKey);
    showMoney(totalMoneyText, totalMoney);
}

// Takes a signed change, 1000 for a video or -50 for the penalty; the helper's result replaces
// totalMoney before the label is drawn from it.
void SharedVideoMoneyOffer::addAndStore(int value) {
    totalMoney = changeStoredMoney(world().services().prefs(), totalMoneyKey, value);
    showMoney(totalMoneyText, totalMoney);
}

void SharedVideoMoneyOffer::ceza() {
    addAndStore(-T_Money::kPenalty);
}

// --- odullu: refuel ---

void odullu::startMember() {
    SharedVideoMoneyOffer::startMember();
    startSequence(findVehicle(), "findVehicle");
}

host::Sequence odullu::findVehicle() {
    co_await host::wait::seconds(kLookupDelay);
    // Runs once, two seconds after start, and replaces any vehicle assigned before then.
    cars = world().findFirst<host::VehicleController>();
}

void odullu::ac() {
    showVideo();
    host::log("sistem geldi");
}

void odullu::OyuncuyuOdullendir() {
    UpdateDisplay();
    if (host::VehicleController* v = vehicleNow(world(), cars)) v->doldur();
}

// --- odullu2: repair and refuel ---

void odullu2::startMember() {
    SharedVideoMoneyOffer::startMember();
    yakit = world().findFirst<FuelStation>();
    startSequence(findVehicle(), "findVehicle");
}

host::Sequence odullu2::findVehicle() {
    co_await host::wait::seconds(kLookupDelay);
    cars = world().findFirst<host::VehicleController>();
}

void odullu2::ac() {
    showVideo();
    host::log("sistem geldi");
}

// Repair and refuel are independent: a station that can't be found doesn't stop the vehicle from
// being refuelled, and sos is hidden either way.
void odullu2::OyuncuyuOdullendir() {
    showObject(fail, false);
    if (FuelStation* station = stationNow(world(), yakit)) station->videoads();
    if (host::VehicleController* v = vehicleNow(world(), cars)) v->doldur();
    showObject(sos, false);
}

// --- odullu3 and odulluoyun: money ---

void odullu3::ac() {
    showVideo();
}

void odullu3::OyuncuyuOdullendir() {
    addAndStore(kVideoReward);
    showObject(kapat, true);
}

void odulluoyun::ac() {
    showVideo();
    host::log("sistem geldi");
}

void odulluoyun::OyuncuyuOdullendir() {
    addAndStore(kVideoReward);
}

// --- videoads: through the wallet ---

const char* videoads::unitName() const {
    return kRewardedSecondUnit;
}

void videoads::ac() {
    showVideo();
}

void videoads::OyuncuyuOdullendir() {
    if (para) para->videoreklamdoul();
}

}  // namespace game
