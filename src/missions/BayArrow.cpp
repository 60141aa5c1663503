#include "missions/BayArrow.h"

#include <cmath>
#include <string>

#include "host/Math.h"
#include "host/Object.h"
#include "host/World.h"
#include "host/ui/Image.h"
#include "host/ui/Label.h"
#include "missions/parket.h"

namespace game {

namespace {
constexpr const char* kPlayerTag = "Player";
// A search walks the whole scene, so it runs only now and then while something is missing.
constexpr float kLookupInterval = 0.5f;
constexpr float kDegrees = 57.2957795f;
}  // namespace

float BayArrow::turnTowards(float forwardX, float forwardZ, float directionX, float directionZ) {
    // Headings measured clockwise from +z (seen from above, +x is to the right of +z);
    // the picture turns counter-clockwise, so a bay to the right is a negative turn.
    const float heading = std::atan2(forwardX, forwardZ);
    const float bearing = std::atan2(directionX, directionZ);
    float turn = (heading - bearing) * kDegrees;
    while (turn > 180) turn -= 360;
    while (turn <= -180) turn += 360;
    return turn;
}

void BayArrow::update() {
    // A level change hides the old bay; the shown one is looked up again.
    if (bay && !bay->object().activeInHierarchy()) bay = nullptr;
    if (!player || !bay) {
        lookupWait_ -= world().time().deltaTime();
        if (lookupWait_ <= 0) {
            lookupWait_ = kLookupInterval;
            if (!player) player = world().findWithTag(kPlayerTag);
            if (!bay) bay = world().findFirst<parket>();
        }
    }
    const bool known = player && bay;
    if (arrow && arrow->object().activeSelf() != known) arrow->object().setActive(known);
    if (!known) {
        if (distance) distance->setText("");
        return;
    }
    const host::Vec3 from = player->position();
    const host::Vec3 to = bay->object().position();
    const host::Vec3 forward = player->forward();
    const float dx = to.x - from.x, dz = to.z - from.z;
    if (arrow) arrow->rotation = turnTowards(forward.x, forward.z, dx, dz);
    if (distance)
        distance->setText(std::to_string(static_cast<int>(std::lround(std::hypot(dx, dz)))) + " m");
}

}  // namespace game
