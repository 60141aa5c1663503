#include "missions/CollisionItemCar.h"

#include <string>

#include "economy/FuelStation.h"
#include "host/Math.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Collider.h"
#include "host/render/Light.h"
#include "host/ui/Label.h"
#include "missions/AccidentRules.h"
#include "missions/ParkingManager.h"

namespace game {

namespace {

constexpr const char* kPlayerTag = "Player";

void setShown(host::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

bool stillInScene(const host::World& world, const host::Component* component) {
    bool found = false;
    world.walkAll([&](host::Object& o) {
        for (const auto& c : o.components())
            if (c.get() == component) found = true;
        return found;
    });
    return found;
}

}  // namespace

void CollisionItemCar::awake() {
    triggerManager = levelManager(world());
}

void CollisionItemCar::onEnable() {
    // Hiding the car ends its sequences, the one that ends the pause too; without this the
    // car would ignore every hit after being shown again.
    if (!CanCollid || world().sequences().isRunning(pause_)) return;
    const double left = pauseEnds_ - world().time().time();
    if (left > 0)
        startPause(left);
    else
        CanCollid = false;
}

void CollisionItemCar::onCollisionEnter(const host::Collision& collision) {
    if (CanCollid || !collision.object || !collision.object->compareTag(kPlayerTag)) return;
    ParkingManager* manager = triggerManager;
    if (!levelRunning(manager)) return;

    manager->CollisionCount = host::addSaturated(manager->CollisionCount, 1);
    // The station is taken now: the manager may be gone by the time the notice closes.
    FuelStation* station = manager->yakit;
    startSequence(closeNotice(station), "kazakapat");
    host::PrefStore& prefs = world().services().prefs();
    addOne(prefs, host::keys::kTotalCollisions);
    manager->fine(FuelStation::kPenalty);
    setShown(manager->kazabilgi, true);
    if (station) station->UpdateDisplay();
    if (manager->AlarmSound) manager->AlarmSound->Play();
    startSequence(blink(), "blink");
    if (auto* alarm = object().get<host::AudioSource>()) alarm->Play();
    CanCollid = true;
    startPause(kPauseSeconds);
    if (manager->CollistionCountText)
        manager->CollistionCountText->text = std::to_string(manager->CollisionCount);

    if (manager->CollisionCount > kFailAbove) {
        setShown(manager->FailedMenu, true);
        addOne(prefs, host::keys::kTotalFailed);
        // Destruction waits for the end of the frame, so the indicator below still reaches it.
        world().destroy(manager);
    }

    switch (manager->CollisionCount) {
        case 1:
            manager->kazabir();
            break;
        case 2:
            manager->kazaiki();
            break;
        case 3:
            manager->kazauc();
            break;
        case 4:
            manager->kazadort();
            break;
        case 5:
            manager->kazabes();
            break;
        default:
            break;
    }
}

host::Sequence CollisionItemCar::closeNotice(FuelStation* station) {
    co_await host::wait::seconds(kNoticeSeconds);
    if (station && stillInScene(world(), station)) station->kazakapat();
}

host::Sequence CollisionItemCar::blink() {
    // Never ends by itself: the alarm blinks until the car or the level goes.
    for (;;) {
        for (host::Light* light : AlarmLights)
            if (light) light->setEnabled(!light->enabled());
        co_await host::wait::seconds(AlarmDelay);
    }
}

void CollisionItemCar::startPause(double seconds) {
    pauseEnds_ = world().time().time() + seconds;
    pause_ = startSequence(pause(seconds), "pause");
}

host::Sequence CollisionItemCar::pause(double seconds) {
    co_await host::wait::seconds(seconds);
    CanCollid = false;
}

}  // namespace game
