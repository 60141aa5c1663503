#pragma once
// The garage's upgrade screen: engine, speed and brake levels of the selected vehicle,
// bought level by level with wallet money once the mission reward total exceeds the price.
#include <string>
#include <vector>

#include "host/Component.h"

namespace host {
class AudioSource;
class Label;
class Object;
}  // namespace host

namespace game {

class T_Money;

class UpgradeSystem : public host::Component {
    HOST_COMPONENT(UpgradeSystem)
public:
    int tEngine = 0;
    int tSpeed = 0;
    int tBrake = 0;
    int maxUpgradeLevel = 10;
    host::Label* EngineTXT = nullptr;
    host::Label* SpeedTXT = nullptr;
    host::Label* BrakeTXT = nullptr;
    std::vector<int> enginePrice;
    std::vector<int> speedPrice;
    std::vector<int> brakePrice;
    host::Label* enginePriceText = nullptr;
    host::Label* speedPriceText = nullptr;
    host::Label* brakePriceText = nullptr;
    host::AudioSource* boxSound = nullptr;
    host::Object* Shop = nullptr;
    T_Money* tMoney = nullptr;
    host::Object* upgradeMenu = nullptr;
    host::Object* controlls = nullptr;

    void awake() override;

    void LoadUpgrade();
    void EngineUpgrade();
    void SpeedUpgrade();
    void BrakeUpgrade();
    void ToggleUpgradeMenu(host::Object* target);
    void OpenUpgrade();

private:
    struct Track {
        int& level;
        host::Label* levelText;
        const std::vector<int>& price;
        host::Label* priceText;
        std::string (*key)(int vehicle);
    };
    void upgrade(const Track& t);
    void showTrack(const Track& t) const;
    bool selectedOwned() const;
};

}  // namespace game
