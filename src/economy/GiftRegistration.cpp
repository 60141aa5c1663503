/*
 * Registers the gift clock and the gift screen, giving the period's unit readable names through a
 * small enum table. Members left out, such as GiftController::Init and
 * DemoSceneController::UpdateUI, are for calls from C++.
 */
#include "economy/GiftRegistration.h"

#include "economy/DemoSceneController.h"
#include "economy/GiftController.h"
#include "economy/T_Money.h"
#include "host/Registry.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/Label.h"

namespace game {

namespace {

// The numbers must match the PeriodType enumerators, since secondsPerUnit switches on them. The
// table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const host::EnumInfo& periodTypeNames() {
    static const host::EnumInfo names{"PeriodType",
                                      {{"Days", 0}, {"Hours", 1}, {"Minutes", 2}, {"Seconds", 3}}};
    return names;
}

}  // namespace

void registerGift(host::Registry& registry) {
    // The period and periodType fields are read in start, and only while no total is set; changing
    // them later does not alter a running countdown.
    registry.add<GiftController>()
        .field("para", &GiftController::para)
        .field("period", &GiftController::period)
        .enumField("periodType", &GiftController::periodType, periodTypeNames())
        .field("sendLocalNotification", &GiftController::sendLocalNotification)
        .field("localNotificationMessage", &GiftController::localNotificationMessage)
        .op("StartTrackingRemainingTime", &GiftController::StartTrackingRemainingTime)
        .op("StopTrackingRemainingTime", &GiftController::StopTrackingRemainingTime)
        .op("GiftPicked", &GiftController::GiftPicked);

    // AnimateGiftPicking called by name plays the present and adds coins, but records no claim;
    // OnPickGiftButtonClicked does both.
    registry.add<DemoSceneController>()
        .field("numberOfCoinsText", &DemoSceneController::numberOfCoinsText)
        .field("giftButton", &DemoSceneController::giftButton)
        .field("remainingTimeBGImage", &DemoSceneController::remainingTimeBGImage)
        .field("giftOverviewPanel", &DemoSceneController::giftOverviewPanel)
        .field("numberOfRewardedCoinsText", &DemoSceneController::numberOfRewardedCoinsText)
        .field("presentCube", &DemoSceneController::presentCube)
        .field("presentExplosion", &DemoSceneController::presentExplosion)
        .field("sayac", &DemoSceneController::sayac)
        .op("OnPickGiftButtonClicked", &DemoSceneController::OnPickGiftButtonClicked)
        .op("OnDoneButtonClicked", &DemoSceneController::OnDoneButtonClicked)
        .op("UpdateNumberOfCoins", &DemoSceneController::UpdateNumberOfCoins)
        .op("AnimateGiftPicking", &DemoSceneController::AnimateGiftPicking);
}

}  // namespace game
