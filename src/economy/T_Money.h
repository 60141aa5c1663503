#pragma once
// The wallet: the player's spendable money under the money key, its label, the buy and
// error sounds, and the operations the shop, the garage and the rewards use to pay and to be
// paid. Every change starts from the stored balance, so what the scene's other money holders
// paid or spent counts.
#include <string>

#include "host/Component.h"
#include "host/PrefKeys.h"

namespace host {
class AudioSource;
class Label;
class Object;
struct AudioClip;
}  // namespace host

namespace game {

class T_Money : public host::Component {
    HOST_COMPONENT(T_Money)
public:
    static constexpr int kPenalty = 50;
    static constexpr int kReward = 1000;  // a watched video, a daily gift
    static constexpr int kDeveloperGift = 10000;
    static constexpr int kDeveloperKeyGift = 1000;

    int totalMoney = 0;  // the stored balance as last read
    std::string totalMoneyKey = host::keys::kTotalMoneyKey;
    host::Label* totalMoneyText = nullptr;
    host::Object* showOfferWindow = nullptr;   // shown by the shop when an item is too dear
    host::Object* reklamlar = nullptr;         // the scene's advertising objects, hidden at start
    host::AudioSource* audioSource = nullptr;  // the one on this object, taken at start
    host::AudioClip* buyClip = nullptr;
    host::AudioClip* errorClip = nullptr;

    void start() override;
    void update() override;
    void lateUpdate() override;

    // Shows the stored balance.
    void UpdateDisplay();
    // The stored balance, taken into the held copy.
    int GetMoney();
    // Adds the signed value (a payment passes the negated price) and stores the balance.
    void ChangeMoney(int value);
    // Adds as well, exactly like ChangeMoney: the garage pays through it with -price.
    void SetMoney(int value);
    void ceza();
    void videoreklamdoul();
    void gunlukodul();
    // Developer gift of 10000; like the developer key E (+1000), only with the developer
    // keys switched on in the settings.
    void paraver();
    // 0: the buy sound; anything else: the error sound.
    void PlayAudio(int id);

private:
    void add(int value);
};

}  // namespace game
