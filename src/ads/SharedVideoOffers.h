#pragma once
// Rewarded offers on the application's one shared rewarded video: the player presses the
// offer, the video plays, and every offer of the running scene pays when the service grants
// the reward. `odullu` refuels, `odullu2` repairs and refuels, `odullu3` and `odulluoyun`
// pay money into the stored balance, `videoads` pays through the wallet.
#include <string>

#include "host/Component.h"
#include "host/PrefKeys.h"
#include "host/Sequence.h"

namespace host {
class Label;
class Object;
class RewardedVideo;
class VehicleController;
}  // namespace host

namespace game {

class FuelStation;
class T_Money;

// What the members share: the shared video, its two handlers and the reload on closing.
class SharedVideoOffer : public host::Component {
public:
    static constexpr int kVideoReward = 1000;
    static constexpr float kLookupDelay = 2;  // seconds after start

    void start() override;

    // Loads the next video on the shared instance; also the closed handler.
    void YeniReklamAl();
    host::RewardedVideo* video() const { return video_; }

protected:
    // The member's payout when the reward is granted.
    virtual void OyuncuyuOdullendir() = 0;
    virtual const char* unitName() const;
    // The member's own start steps, after the video is set up.
    virtual void startMember() {}
    // Asks the shared video to show.
    void showVideo();

private:
    host::RewardedVideo* video_ = nullptr;
};

// Members with a money label: it follows the stored balance, and their payments go to it.
class SharedVideoMoneyOffer : public SharedVideoOffer {
public:
    host::Label* totalMoneyText = nullptr;
    int totalMoney = 0;  // the stored balance as last read
    std::string totalMoneyKey = host::keys::kTotalMoneyKey;

    void lateUpdate() override;
    // 50 off the stored balance, no floor; shown.
    void ceza();
    // Shows the stored balance.
    void UpdateDisplay();

protected:
    void startMember() override;
    void addAndStore(int value);
};

class odullu : public SharedVideoMoneyOffer {
    HOST_COMPONENT(odullu)
public:
    host::VehicleController* cars = nullptr;
    void ac();

protected:
    void startMember() override;
    void OyuncuyuOdullendir() override;

private:
    host::Sequence findVehicle();
};

class odullu2 : public SharedVideoMoneyOffer {
    HOST_COMPONENT(odullu2)
public:
    host::VehicleController* cars = nullptr;
    FuelStation* yakit = nullptr;
    host::Object* fail = nullptr;
    host::Object* sos = nullptr;
    void ac();

protected:
    void startMember() override;
    void OyuncuyuOdullendir() override;

private:
    host::Sequence findVehicle();
};

class odullu3 : public SharedVideoMoneyOffer {
    HOST_COMPONENT(odullu3)
public:
    host::Object* kapat = nullptr;
    void ac();

protected:
    void OyuncuyuOdullendir() override;
};

class odulluoyun : public SharedVideoMoneyOffer {
    HOST_COMPONENT(odulluoyun)
public:
    void ac();

protected:
    void OyuncuyuOdullendir() override;
};

class videoads : public SharedVideoOffer {
    HOST_COMPONENT(videoads)
public:
    T_Money* para = nullptr;
    void ac();

protected:
    const char* unitName() const override;
    void OyuncuyuOdullendir() override;
};

}  // namespace game
