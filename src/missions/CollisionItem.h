#pragma once
// A static obstacle of a parking course (cone, barrier, wall): a hit by the player's vehicle
// counts as an accident without penalty or notice, and a count above three after such a hit
// fails the level. After a counted hit the obstacle ignores hits for 3 seconds.
#include "host/Component.h"
#include "host/Sequence.h"

namespace host {
struct Collision;
}

namespace game {

class ParkingManager;

class CollisionItem : public host::Component {
    HOST_COMPONENT(CollisionItem)
public:
    static constexpr float kPauseSeconds = 3;
    static constexpr int kFailAbove = 3;

    ParkingManager* triggerManager = nullptr;  // found when the obstacle is created

    void awake() override;
    void onEnable() override;
    void onCollisionEnter(const host::Collision& collision) override;

    // True during the pause after a counted hit.
    bool ignoringHits() const { return CanCollid; }

private:
    host::Sequence pause(double seconds);
    void startPause(double seconds);

    bool CanCollid = false;
    host::SequenceId pause_ = 0;
    double pauseEnds_ = 0;
};

}  // namespace game
