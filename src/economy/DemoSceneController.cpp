/*
 * Turns the gift clock's events and two button clicks into one display mode, which decides whether
 * the button, the countdown image or the result panel is on show. A claim goes to GiftController
 * first; then the mode is cleared and a timed sequence plays the present, opens the panel and adds
 * the coins. The Done click leaves that panel by asking the controller again whether a gift is
 * due.
 */
#include "economy/DemoSceneController.h"

#include "economy/GiftController.h"
#include "host/Math.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/Label.h"

namespace game {

namespace {

void show(host::Object* o, bool shown) {
    if (o) o->setActive(shown);
}
void show(host::Component* c, bool shown) {
    if (c) c->object().setActive(shown);
}

}  // namespace

void DemoSceneController::start() {
    GiftController& gifts = GiftController::instance(world());
    // Owned by this screen: they go with it when its scene does, while the controller stays.
    listen(gifts.OnGiftRemainingTimeUpdated, [this](const std::string& text) {
        if (sayac) sayac->text = text;
    });
    listen(gifts.OnGiftPickingReady, [this] { UpdateUI(UIMode::GiftReady); });
    UpdateNumberOfCoins(0);
    // The ready event comes once per wait, so a gift that fell due before this screen opened has
    // to be asked for here.
    UpdateUI(gifts.NextGiftStatus() ? UIMode::GiftReady : UIMode::GiftNA);
}

// Shows at most one of the three; None hides them all while the present plays.
void DemoSceneController::UpdateUI(UIMode mode) {
    mode_ = mode;
    show(giftOverviewPanel, mode == UIMode::GiftPicked);
    show(giftButton, mode == UIMode::GiftReady);
    show(remainingTimeBGImage, mode == UIMode::GiftNA);
}

void DemoSceneController::OnPickGiftButtonClicked() {
    GiftController::instance(world()).GiftPicked();
    UpdateUI(UIMode::None);
    AnimateGiftPicking(kCoinsPerGift);
}

void DemoSceneController::OnDoneButtonClicked() {
    UpdateUI(GiftController::instance(world()).NextGiftStatus() ? UIMode::GiftReady : UIMode::GiftNA);
}

void DemoSceneController::UpdateNumberOfCoins(int addedCoins) {
    host::PrefStore& prefs = world().services().prefs();
    int n = prefs.getInt(NumberOfCoinsKey);
    // Zero just shows the stored count; 40 with 20 added stores and shows 60, and the sum stops at
    // the int limit.
    if (addedCoins > 0) {
        n = host::addSaturated(n, addedCoins);
        prefs.setInt(NumberOfCoinsKey, n);
    }
    if (numberOfCoinsText) numberOfCoinsText->text = std::to_string(n);
}

void DemoSceneController::AnimateGiftPicking(int numberOfCoinsRewarded) {
    startSequence(animate(numberOfCoinsRewarded), "AnimateGiftPicking");
}

host::Sequence DemoSceneController::animate(int coins) {
    // Made inside the gift screen, so a present drawn as UI shows on its panel.
    host::Object* present = presentCube ? world().instantiate(*presentCube, &object()) : nullptr;
    co_await host::wait::seconds(kPresentSeconds);
    if (present) world().destroy(present);
    host::Object* burst = presentExplosion ? world().instantiate(*presentExplosion, &object()) : nullptr;
    UpdateUI(UIMode::GiftPicked);
    if (numberOfRewardedCoinsText) numberOfRewardedCoinsText->text = "+" + std::to_string(coins);
    UpdateNumberOfCoins(coins);
    // Real time here, so the burst is cleared even if game time stands still.
    co_await host::wait::realSeconds(kBurstSeconds);
    if (burst) world().destroy(burst);
}

}  // namespace game
