#pragma once
// A parked or traffic car of a level: when the player's vehicle hits it, the hit counts as an
// accident (counter, penalty from the wallet, alarm, blinking lights, accident notice) and the
// fifth accident of the level fails it. After a counted hit the car ignores hits for 3 seconds.
#include <vector>

#include "host/Component.h"
#include "host/Sequence.h"

namespace host {
class Light;
struct Collision;
}  // namespace host

namespace game {

class FuelStation;
class ParkingManager;

class CollisionItemCar : public host::Component {
    HOST_COMPONENT(CollisionItemCar)
public:
    static constexpr float kPauseSeconds = 3;
    static constexpr float kNoticeSeconds = 2;
    static constexpr int kFailAbove = 4;  // the fifth accident fails the level

    ParkingManager* triggerManager = nullptr;  // found when the car is created
    std::vector<host::Light*> AlarmLights;
    float AlarmDelay = 1;  // seconds between blinks

    void awake() override;
    void onEnable() override;
    void onCollisionEnter(const host::Collision& collision) override;

    // True during the pause after a counted hit.
    bool ignoringHits() const { return CanCollid; }

private:
    host::Sequence closeNotice(FuelStation* station);
    host::Sequence blink();
    host::Sequence pause(double seconds);
    void startPause(double seconds);

    bool CanCollid = false;  // despite the name, true while hits are ignored
    host::SequenceId pause_ = 0;
    double pauseEnds_ = 0;
};

}  // namespace game
