#pragma once
// The gift screen: the gift button while a gift is due, the countdown while it is not, the
// gift-coin counter, and the present that bursts open after a claim.
#include "host/Component.h"
#include "host/Sequence.h"

namespace host {
class Button;
class Image;
class Label;
class Object;
}  // namespace host

namespace game {

class DemoSceneController : public host::Component {
    HOST_COMPONENT(DemoSceneController)
public:
    static constexpr const char* NumberOfCoinsKey = "NumberOfCoins";
    static constexpr int kCoinsPerGift = 20;
    static constexpr float kPresentSeconds = 1.3f;  // game time
    static constexpr float kBurstSeconds = 1.0f;    // real time

    enum class UIMode { None = 0, GiftNA = 1, GiftReady = 2, GiftPicked = 3 };

    host::Label* numberOfCoinsText = nullptr;
    host::Button* giftButton = nullptr;
    host::Image* remainingTimeBGImage = nullptr;
    host::Object* giftOverviewPanel = nullptr;
    host::Label* numberOfRewardedCoinsText = nullptr;
    host::Object* presentCube = nullptr;       // template
    host::Object* presentExplosion = nullptr;  // template
    host::Label* sayac = nullptr;

    void start() override;

    void OnPickGiftButtonClicked();
    void OnDoneButtonClicked();
    void UpdateNumberOfCoins(int addedCoins);
    void AnimateGiftPicking(int numberOfCoinsRewarded);
    void UpdateUI(UIMode mode);
    UIMode mode() const { return mode_; }

private:
    host::Sequence animate(int coins);
    UIMode mode_ = UIMode::None;
};

}  // namespace game
