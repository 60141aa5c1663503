#include "economy/T_Money.h"

#include "economy/MoneyText.h"
#include "host/Input.h"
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
    audioSource = object().get<host::AudioSource>();
    totalMoney = world().services().prefs().getInt(totalMoneyKey);
    UpdateDisplay();
}

void T_Money::update() {
    const host::Input* input = world().system<host::Input>();
    if (!input || !input->getKeyDown(host::KeyCode::E)) return;
    // Goes to the store only: the next change of the held balance writes over it.
    host::PrefStore& prefs = world().services().prefs();
    prefs.setInt(totalMoneyKey, addMoney(prefs.getInt(totalMoneyKey), kDeveloperKeyGift));
}

void T_Money::UpdateDisplay() {
    if (totalMoneyText) totalMoneyText->text = moneyText(totalMoney);
}

void T_Money::add(int value) {
    totalMoney = addMoney(totalMoney, value);
    UpdateDisplay();
    world().services().prefs().setInt(totalMoneyKey, totalMoney);
}

void T_Money::ChangeMoney(int value) {
    add(value);
}

void T_Money::SetMoney(int value) {
    add(value);
}

void T_Money::ceza() {
    add(-kPenalty);
}

void T_Money::videoreklamdoul() {
    add(kReward);
}

void T_Money::gunlukodul() {
    add(kReward);
}

void T_Money::paraver() {
    host::PrefStore& prefs = world().services().prefs();
    prefs.setInt(totalMoneyKey, addMoney(prefs.getInt(totalMoneyKey), kDeveloperGift));
}

void T_Money::PlayAudio(int id) {
    if (!audioSource) return;
    host::AudioClip* clip = id == 0 ? buyClip : errorClip;
    if (clip) audioSource->PlayOneShot(clip);
}

}  // namespace game
