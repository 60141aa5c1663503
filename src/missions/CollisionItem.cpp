/*
 * Turns a hit by the player's vehicle into one more accident on the level's ParkingManager, and
 * ends the level once the count passes the limit. That count is shared with the level's other
 * obstacles and cars, while the pause flag belongs to this obstacle alone. A counted hit sets the
 * flag and starts a sequence that clears it; the stored end time lets onEnable resume a pause
 * whose sequence was lost.
 */
#include "missions/CollisionItem.h"

#include <string>

#include "host/Math.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/ui/Label.h"
#include "missions/AccidentRules.h"
#include "missions/ParkingManager.h"

namespace game {

namespace {

constexpr const char* kPlayerTag = "Player";

void setShown(host::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

void freezePlayer(host::World& world) {
    host::Object* player = world.findWithTag(kPlayerTag);
    if (!player) return;
    if (auto* body = player->getInParent<host::Rigidbody>()) body->setKinematic(true);
}

}  // namespace

void CollisionItem::awake() {
    triggerManager = levelManager(world());
}

void CollisionItem::onEnable() {
    // Hiding the obstacle ends its sequences, the one that ends the pause too; without this
    // it would ignore every hit after being shown again.
    if (!CanCollid || world().sequences().isRunning(pause_)) return;
    // A pause begun at 10 s ends at 13 s: shown again at 12 s, the obstacle ignores hits for 1
    // more second; at 14 s it counts them at once.
    const double left = pauseEnds_ - world().time().time();
    if (left > 0)
        startPause(left);
    else
        CanCollid = false;
}

void CollisionItem::onCollisionEnter(const host::Collision& collision) {
    if (CanCollid || !collision.object || !collision.object->compareTag(kPlayerTag)) return;
    ParkingManager* manager = triggerManager;
    if (!levelRunning(manager)) return;

    manager->CollisionCount = host::addSaturated(manager->CollisionCount, 1);
    host::PrefStore& prefs = world().services().prefs();
    addOne(prefs, host::keys::kTotalCollisions);
    if (manager->AlarmSound) manager->AlarmSound->Play();
    CanCollid = true;
    startPause(kPauseSeconds);
    if (manager->CollistionCountText) manager->CollistionCountText->text = std::to_string(manager->CollisionCount);

    // Tested after the increment, so going from 3 to 4 fails the level here, whereas a car hit
    // that brings the count to 4 does not.
    if (manager->CollisionCount > kFailAbove) {
        setShown(manager->FailedMenu, true);
        setShown(manager->Controller, false);
        freezePlayer(world());
        addOne(prefs, host::keys::kTotalFailed);
        world().destroy(manager);
    }
}

void CollisionItem::startPause(double seconds) {
    pauseEnds_ = world().time().time() + seconds;
    pause_ = startSequence(pause(seconds), "pause");
}

host::Sequence CollisionItem::pause(double seconds) {
    co_await host::wait::seconds(seconds);
    CanCollid = false;
}

}  // namespace game
