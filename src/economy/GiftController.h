#pragma once
// The daily gift's clock and claim: one instance for the whole game (kept across scene
// loads). A gift is due when none has been claimed yet or when the period has passed since
// the last claim; while one is not due, the remaining time is announced once a second.
// Claiming pays the wallet's daily reward, counts the gift, stores the moment and schedules
// a reminder for when the next one is due.
#include <cstdint>
#include <string>

#include "economy/Singleton.h"
#include "host/Event.h"

namespace game {

class T_Money;

enum class PeriodType { Days = 0, Hours = 1, Minutes = 2, Seconds = 3 };

class GiftController : public Singleton<GiftController> {
    HOST_COMPONENT(GiftController)
public:
    static constexpr const char* GiftTimeStampKey = "LastPickedGiftTimeStamp";
    static constexpr const char* NumberOfPickedGiftsKey = "NumberOfPickedGifts";
    static constexpr const char* kTrackName = "TrackRemainingTime";

    // Authored in the scene.
    T_Money* para = nullptr;
    int period = 0;
    PeriodType periodType = PeriodType::Days;
    bool sendLocalNotification = true;
    std::string localNotificationMessage = "Don't forget to claim your Free Gift!";

    host::Event<const std::string&> OnGiftRemainingTimeUpdated;  // the countdown text, every second
    host::Event<> OnGiftPickingReady;                            // the gift has become due

    void start() override;

    void Init(int period, PeriodType periodType);
    void StartTrackingRemainingTime();
    void StopTrackingRemainingTime();
    bool NextGiftStatus() const;
    // Milliseconds until the next gift (0 or less: due).
    std::int64_t RemainigTimeForNextGift() const;
    std::string RemainigTimeTextForNextGift() const;
    void GiftPicked();

    std::int64_t totalTimeInSeconds() const { return totalTimeInSeconds_; }
    bool trackingRemainingTime() const { return trackingRemainingTime_; }

    // Seconds per unit; 0 for a value that is no unit.
    static std::int32_t secondsPerUnit(PeriodType type);

private:
    void TrackRemainingTime();
    void scheduleReminder();
    void payGift();

    std::int64_t totalTimeInSeconds_ = 0;
    bool trackingRemainingTime_ = false;
};

}  // namespace game
