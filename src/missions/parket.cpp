#include "missions/parket.h"

#include <cmath>

#include "host/Object.h"
#include "host/Time.h"
#include "host/Value.h"
#include "host/World.h"
#include "host/physics/Collider.h"
#include "host/ui/Label.h"
#include "missions/ParkingManager.h"

namespace game {

namespace {

constexpr const char* kPlayerTag = "Player";

void setShown(host::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

// Nearest whole number with halves to the even neighbour (2.5 gives 2, 3.5 gives 4), spelt
// out so it does not hang on the floating-point rounding mode of the moment.
float roundHalfEven(float v) {
    if (std::fabs(v - std::trunc(v)) == 0.5f) return 2.0f * std::round(v / 2.0f);
    return std::round(v);
}

}  // namespace

void parket::start() {
    tManager = world().findFirst<ParkingManager>();
}

void parket::onTriggerEnter(host::Collider& other) {
    if (!other.object().compareTag(kPlayerTag)) return;
    setShown(sayac, true);
    kontrol = true;
}

void parket::onTriggerExit(host::Collider& other) {
    if (!other.object().compareTag(kPlayerTag)) return;
    setShown(sayac, false);
    kontrol = false;
    timeLeft = kParkSeconds;
}

void parket::update() {
    if (!kontrol) return;
    timeLeft -= world().time().deltaTime();
    if (text) {
        // Adding 0 turns the -0 of the last frame into a plain 0.
        const float shown = roundHalfEven(timeLeft) + 0.0f;
        text->text = host::floatText(shown);
    }
    if (timeLeft <= 0) {
        kontrol = false;
        setShown(sayac, false);
        if (tManager) tManager->isFinish = true;
        setShown(finis, true);
    }
}

}  // namespace game
