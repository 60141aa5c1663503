/*
 * Keeps a wallet's held balance and label in step with the stored one. Payments, rewards and gifts
 * all end in add, which changes the store first and then takes the result as the held copy;
 * lateUpdate picks up whatever other holders stored during the frame.
 */
#include "economy/T_Money.h"

#include "economy/StoredMoney.h"
#include "host/Input.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"
#include "host/ui/Label.h"

namespace game {

void T_Money::start() {
    if (reklamlar) reklamlar->setActive(false);
    world().services().graphics.setQualityLevel(0);
    // Replaces any source assigned beforehand; when this object yields none, PlayAudio stays
    // silent.
    audioSource = object().get<host::AudioSource>();
    UpdateDisplay();
}

void T_Money::update() {
    const host::Input* input = world().system<host::Input>();
    if (!input || !input->getKeyDown(host::KeyCode::E)) return;
    if (world().services().config.developerKeys()) add(kDeveloperKeyGift);
}

void T_Money::lateUpdate() {
    // After everything else of the frame, so a payment made anywhere shows before drawing.
    followStoredMoney(world().services().prefs(), totalMoneyKey, totalMoney, totalMoneyText);
}

void T_Money::UpdateDisplay() {
    totalMoney = storedMoney(world().services().prefs(), totalMoneyKey);
    showMoney(totalMoneyText, totalMoney);
}

int T_Money::GetMoney() {
    totalMoney = storedMoney(world().services().prefs(), totalMoneyKey);
    return totalMoney;
}

void T_Money::add(int value) {
    // The returned balance is used rather than totalMoney + value, since the held copy may be
    // older than the store and the sum may have been held at the end of the range.
    totalMoney = changeStoredMoney(world().services().prefs(), totalMoneyKey, value);
    showMoney(totalMoneyText, totalMoney);
}

void T_Money::ChangeMoney(int value) {
    add(value);
}

void T_Money::SetMoney(int value) {
    add(value);
}

void T_Money::ceza() {
    // Charged whatever the balance, without the check takeFine makes: 20 becomes -30.
    add(-kPenalty);
}

void T_Money::videoreklamdoul() {
    add(kReward);
}

void T_Money::gunlukodul() {
    add(kReward);
}

void T_Money::paraver() {
    // Free money is for developers trying the game, never for a shipped one.
    if (!world().services().config.developerKeys()) {
        host::log(describe() + ": the developer gift is off (developer.keys in the settings)");
        return;
    }
    add(kDeveloperGift);
}

void T_Money::PlayAudio(int id) {
    if (!audioSource) return;
    host::AudioClip* clip = id == 0 ? buyClip : errorClip;
    if (clip) audioSource->PlayOneShot(clip);
}

}  // namespace game
