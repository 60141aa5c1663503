/*
 * Counts down two phases in turn and switches sky and rain effect as each ends. The flags sure and
 * geri select the running countdown and are not set again once cleared, so the timetable cannot
 * repeat. The trigger component shares nothing with it.
 */
#include "settings/Weather.h"

#include "host/Object.h"
#include "host/World.h"
#include "host/physics/Collider.h"
#include "host/render/RenderSettings.h"

namespace game {

namespace {

void setSky(host::World& world, host::Material* material) {
    if (auto* settings = host::RenderSettings::find(world)) settings->skybox = material;
}

void hide(host::Object* o) {
    if (o) o->setActive(false);
}

}  // namespace

void havadurumu::update() {
    const float dt = world().time().deltaTime();
    if (sure) {
        timeLeft -= dt;
        if (timeLeft <= 0) {
            sure = false;
            yagmurs();
            geri = true;
        }
    }
    // Also runs in the frame that starts the rain, so that frame's dt already counts: 300 becomes
    // 299.98 at dt 0.02.
    if (geri) {
        timegeri -= dt;
        if (timegeri <= 0) {
            geri = false;
            gunesli();
        }
    }
}

void havadurumu::yagmurs() {
    setSky(world(), rain);
    if (yagmur) yagmur->setActive(true);
}

void havadurumu::gunesli() {
    setSky(world(), gunes);
    if (yagmur) yagmur->setActive(false);
}

void havas::onTriggerEnter(host::Collider& other) {
    if (!other.object().compareTag("Player")) return;
    hide(hava1);
    hide(hava2);
    hide(hava3);
}

}  // namespace game
