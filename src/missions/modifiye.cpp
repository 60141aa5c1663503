/*
 * The arriving body's tag picks the panel to open, and either choice hides the driving controls; a
 * body with another tag changes nothing.
 */
#include "missions/modifiye.h"

#include "host/Object.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/physics/Collider.h"

namespace game {

namespace {

constexpr int kLevelQuality = 0;

// An unset panel is skipped, so the other half of a swap still happens.
void setShown(host::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

void modifiye::start() {
    // This is the same setting win::kalite writes, so a later quality choice replaces it.
    world().services().graphics.setQualityLevel(kLevelQuality);
}

void modifiye::onTriggerEnter(host::Collider& other) {
    const host::Object& body = other.object();
    if (body.compareTag("modifiye")) {
        setShown(modifiyeekran, true);
        setShown(kontrolpaneli, false);
    } else if (body.compareTag("parkyap")) {
        setShown(levelatla, true);
        setShown(kontrolpaneli, false);
    }
}

}  // namespace game
