#pragma once
// Rewarded offers on a fresh rewarded ad object for every video: the offer logs each of the
// object's six notifications and pays when the video closes, whether or not the reward was
// earned, then loads the next one. `rewarvideo` refuels; `yeniodullu` repairs and refuels.
#include <memory>
#include <string>

#include "host/Component.h"
#include "host/Sequence.h"

namespace host {
class Object;
class RewardedAd;
class VehicleController;
struct AdReward;
}  // namespace host

namespace game {

class FuelStation;
class ParkingManager;

class RewardedAdOffer : public host::Component {
public:
    host::VehicleController* cars = nullptr;

    void start() override;

    // A fresh ad object for the next video, its handlers, and its load.
    void reklamyukle();
    // Asks the current ad object to show.
    void reklamac();
    const std::shared_ptr<host::RewardedAd>& currentAd() const { return ad_; }

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward(const host::AdReward& reward);
    void HandleRewardedAdClosed();

protected:
    virtual const char* unitName() const = 0;
    virtual void payout() = 0;
    virtual void startMember() {}

private:
    std::shared_ptr<host::RewardedAd> ad_;
};

class rewarvideo : public RewardedAdOffer {
    HOST_COMPONENT(rewarvideo)
protected:
    const char* unitName() const override;
    void payout() override;
};

class yeniodullu : public RewardedAdOffer {
    HOST_COMPONENT(yeniodullu)
public:
    static constexpr float kLookupDelay = 2;  // seconds after start

    FuelStation* yakit = nullptr;
    ParkingManager* durum = nullptr;
    host::Object* fail = nullptr;

    // The closed-video payout and the reload, without any advertisement.
    void demo();

protected:
    const char* unitName() const override;
    void payout() override;
    void startMember() override;

private:
    host::Sequence lookUpAgain();
};

}  // namespace game
