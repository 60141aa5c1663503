/*
 * Runs the life of a rewarded ad: load, show, pay, load again. start() lets the derived class
 * prepare through startMember(), then loads; the ad's events come back to the Handle methods, and
 * the closed one calls payout() and loads the next ad. Derived classes supply only the unit name,
 * the payout and any lookups of their own.
 */
#include "ads/RewardedAdOffers.h"

#include "ads/AdUnits.h"
#include "ads/OfferLookups.h"
#include "economy/FuelStation.h"
#include "host/Log.h"
#include "host/World.h"
#include "host/ads/AdService.h"
#include "host/vehicle/VehicleController.h"
#include "missions/ParkingManager.h"

namespace game {

void RewardedAdOffer::start() {
    startMember();
    reklamyukle();
}

void RewardedAdOffer::reklamyukle() {
    // Looked up afresh on each load, even without an ad service; if it finds nothing, payout tries
    // again through vehicleNow.
    cars = world().findFirst<host::VehicleController>();
    host::AdService* ads = world().system<host::AdService>();
    if (!ads) return;
    // The previous object is dropped: it hears no more answers.
    ad_ = ads->createRewardedAd(adUnitId(world(), unitName()));
    // All handlers are attached before load(), so no answer can arrive unheard.
    listen(ad_->loaded, [this] { HandleRewardedAdLoaded(); });
    listen(ad_->failedToLoad, [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); });
    listen(ad_->opening, [this] { HandleRewardedAdOpening(); });
    listen(ad_->failedToShow, [this](const std::string& m) { HandleRewardedAdFailedToShow(m); });
    listen(ad_->earnedReward, [this](const host::AdReward& r) { HandleUserEarnedReward(r); });
    listen(ad_->closed, [this] { HandleRewardedAdClosed(); });
    ad_->load(host::defaultAdRequest());
}

void RewardedAdOffer::reklamac() {
    if (ad_) ad_->show();
}

void RewardedAdOffer::HandleRewardedAdLoaded() {
    host::log("HandleRewardedAdLoaded event received");
}

void RewardedAdOffer::HandleRewardedAdFailedToLoad(const std::string& message) {
    host::log("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void RewardedAdOffer::HandleRewardedAdOpening() {
    host::log("HandleRewardedAdOpening event received");
}

void RewardedAdOffer::HandleRewardedAdFailedToShow(const std::string& message) {
    host::log("HandleRewardedAdFailedToShow event received with message: " + message);
}

void RewardedAdOffer::HandleUserEarnedReward(const host::AdReward& reward) {
    host::log("HandleRewardedAdRewarded event received for " + rewardAmountText(reward.amount) + " " +
              reward.type);
}

void RewardedAdOffer::HandleRewardedAdClosed() {
    host::log("HandleRewardedAdClosed event received");
    payout();
    reklamyukle();
}

// --- rewarvideo ---

const char* rewarvideo::unitName() const {
    return kRewardedSecondUnit;
}

void rewarvideo::payout() {
    if (host::VehicleController* v = vehicleNow(world(), cars)) v->doldur();
}

// --- yeniodullu ---

const char* yeniodullu::unitName() const {
    return kRewardedUnit;
}

// Looks at once, so an early payout has its targets, and starts a second look for later. The
// vehicle is left to reklamyukle(), which runs right after this.
void yeniodullu::startMember() {
    yakit = world().findFirst<FuelStation>();
    durum = world().findFirst<ParkingManager>();
    startSequence(lookUpAgain(), "lookUpAgain");
}

// Replaces all three references whatever they held, so a target gone by then becomes null and is
// searched for again at payout.
host::Sequence yeniodullu::lookUpAgain() {
    co_await host::wait::seconds(kLookupDelay);
    yakit = world().findFirst<FuelStation>();
    durum = world().findFirst<ParkingManager>();
    cars = world().findFirst<host::VehicleController>();
}

// The three parts stand alone: a missing manager, station or vehicle skips its own part, and the
// fail panel is hidden in any case.
void yeniodullu::payout() {
    if (ParkingManager* manager = managerNow(world(), durum)) manager->repairsifir();
    if (FuelStation* station = stationNow(world(), yakit)) station->videoads();
    if (host::VehicleController* v = vehicleNow(world(), cars)) v->doldursoslar();
    showObject(fail, false);
}

// Gives the same payout and reload as a closed ad, without showing one.
void yeniodullu::demo() {
    payout();
    reklamyukle();
}

}  // namespace game
