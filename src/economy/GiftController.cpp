/*
 * Works out whether a gift is due from two stored values, the claim count and the stamp of the
 * last claim, and a period length in seconds. A one-second repeat announces the countdown and
 * stops itself once a gift is due; a claim pays, writes both values and starts the repeat again.
 * Since the values sit in the preferences, a wait carries on across restarts. The length comes
 * from Init or, failing that, from the authored fields in start.
 */
#include "economy/GiftController.h"

#include <cstdio>

#include "economy/GiftTime.h"
#include "economy/MoneyText.h"
#include "economy/T_Money.h"
#include "host/Log.h"
#include "host/Math.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/notifications/LocalNotifications.h"

namespace game {

namespace {

// period × seconds per unit as a 32-bit product: it wraps as the stored game's does.
std::int64_t periodSeconds(int period, PeriodType type) {
    // Multiplied unsigned because signed overflow is undefined: 24856 days give 2147558400, which
    // reads back as -2147408896.
    const auto product =
        static_cast<std::uint32_t>(period) * static_cast<std::uint32_t>(GiftController::secondsPerUnit(type));
    return static_cast<std::int32_t>(product);
}

std::string twoDigits(std::int64_t n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
    return buf;
}

}  // namespace

std::int32_t GiftController::secondsPerUnit(PeriodType type) {
    switch (type) {
        case PeriodType::Days:
            return 86400;
        case PeriodType::Hours:
            return 3600;
        case PeriodType::Minutes:
            return 60;
        case PeriodType::Seconds:
            return 1;
    }
    return 0;
}

void GiftController::start() {
    // A non-zero length set by Init before start wins over the authored period.
    if (period > 0 && totalTimeInSeconds_ == 0) totalTimeInSeconds_ = periodSeconds(period, periodType);
    StartTrackingRemainingTime();
}

void GiftController::Init(int p, PeriodType type) {
    // An unknown unit leaves the length as it was.
    if (secondsPerUnit(type) == 0) return;
    totalTimeInSeconds_ = periodSeconds(p, type);
}

void GiftController::StartTrackingRemainingTime() {
    if (trackingRemainingTime_) return;
    repeat(kTrackName, 0, 1, [this] { TrackRemainingTime(); });
    trackingRemainingTime_ = true;
}

void GiftController::StopTrackingRemainingTime() {
    cancelRepeat(kTrackName);
    trackingRemainingTime_ = false;
}

void GiftController::TrackRemainingTime() {
    if (NextGiftStatus()) {
        OnGiftPickingReady.raise();
        StopTrackingRemainingTime();
    }
    // Sent after the stop as well, so the countdown text ends on 00:00:00.
    OnGiftRemainingTimeUpdated.raise(RemainigTimeTextForNextGift());
}

bool GiftController::NextGiftStatus() const {
    if (world().services().prefs().getInt(NumberOfPickedGiftsKey) == 0) return true;
    return RemainigTimeForNextGift() <= 0;
}

std::int64_t GiftController::RemainigTimeForNextGift() const {
    const host::Clock& clock = world().services().clock();
    const std::int64_t now = localMilliseconds(clock.localNow());
    std::int64_t packed = 0;
    std::int64_t claimed = 0;
    // A stamp that cannot be read (edited or damaged) makes the gift due rather than lost.
    if (!parsePacked(world().services().prefs().getString(GiftTimeStampKey), packed) ||
        !unpackToLocalMilliseconds(packed, clock.utcOffsetMinutes(), claimed))
        return 0;
    // Both moments are in local time at the present UTC offset, so a change of time zone cancels
    // out. One hour into a one-day period leaves 86400000 - 3600000 = 82800000 ms.
    return claimed + totalTimeInSeconds_ * 1000 - now;
}

std::string GiftController::RemainigTimeTextForNextGift() const {
    if (NextGiftStatus()) return "00:00:00";
    // Whole seconds, rounded down: 93784000 ms reads 1:02:03:04, and the last 999 ms already read
    // 00:00:00 though the gift is not yet due.
    const std::int64_t seconds = RemainigTimeForNextGift() / 1000;
    const std::int64_t days = seconds / 86400;
    std::string text = days != 0 ? std::to_string(days) + ":" : std::string();
    return text + twoDigits(seconds / 3600 % 24) + ":" + twoDigits(seconds / 60 % 60) + ":" +
           twoDigits(seconds % 60);
}

void GiftController::GiftPicked() {
    if (sendLocalNotification) scheduleReminder();
    payGift();
    host::PrefStore& prefs = world().services().prefs();
    // Held at the int limit, because a count wrapping round to 0 would read as no gift claimed
    // yet.
    prefs.setInt(NumberOfPickedGiftsKey, host::addSaturated(prefs.getInt(NumberOfPickedGiftsKey), 1));
    const host::Clock& clock = world().services().clock();
    prefs.setString(GiftTimeStampKey, packedText(packLocalTime(clock.localNow(), clock.utcOffsetMinutes())));
    // Comes after the stamp is written: against the old one the first tick would find the gift
    // still due and stop.
    StartTrackingRemainingTime();
}

void GiftController::scheduleReminder() {
    auto* service = world().system<host::LocalNotifications>();
    if (!service) return;
    host::NotificationRequest r;
    r.Id = world().services().random.range(0, 2147483647);
    r.Delay = totalTimeInSeconds_;
    r.Title = world().services().application.productName;
    r.Message = localNotificationMessage;
    r.Ticker = localNotificationMessage;
    r.Sound = r.Vibrate = r.Light = true;
    r.SmallIcon = "bell";
    r.SmallIconColor = {0, 0, 0.7f, 1};
    r.LargeIcon = "app_icon";
    service->schedule(r);
}

void GiftController::payGift() {
    // The wallet of the scene the controller came with is gone after a scene change: the
    // gift goes to the wallet of the scene now running, or straight into the money key.
    if (!para) para = world().findFirst<T_Money>();
    if (para) {
        // The return keeps the reward from also being added to the money key below.
        para->gunlukodul();
        return;
    }
    host::PrefStore& prefs = world().services().prefs();
    prefs.setInt(host::keys::kTotalMoneyKey,
                 addMoney(prefs.getInt(host::keys::kTotalMoneyKey), T_Money::kReward));
}

}  // namespace game
