#include "host/vehicle/DrivingControls.h"

#include <algorithm>
#include <vector>

#include "host/Input.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/vehicle/SteeringWheel.h"
#include "host/vehicle/VehicleController.h"

namespace host {

namespace {
// Kept so the vehicle finds its controls every frame without walking the scene; a control
// leaves the list when switched off, hidden or destroyed, so no stale one is ever read.
std::vector<DrivingControls*>& switchedOn() {
    static std::vector<DrivingControls*> list;
    return list;
}

void forget(DrivingControls* c) {
    auto& list = switchedOn();
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}
}  // namespace

DrivingControls::~DrivingControls() {
    forget(this);
}

float DrivingControls::throttle() const {
    return (gas ? 1.0f : 0.0f) - (brake ? 1.0f : 0.0f);
}

float DrivingControls::steer() const {
    float s = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    if (wheel && wheel->isActiveAndEnabled()) s += wheel->steer();
    return clamp(s, -1.0f, 1.0f);
}

bool DrivingControls::wheelChosen() const {
    return wheel && world().services().prefs().getInt(keys::kControll) == kWheelScheme;
}

float DrivingControls::handbrakeInput() const {
    return handbrake ? 1.0f : 0.0f;
}

DrivingControls* DrivingControls::firstFor(const VehicleController& v) {
    for (DrivingControls* c : switchedOn())
        if (&c->world() == &v.world() && (!c->vehicle || c->vehicle == &v)) return c;
    return nullptr;
}

void DrivingControls::onEnable() {
    forget(this);
    switchedOn().push_back(this);
    applyVisibility();
}

void DrivingControls::start() {
    if (!vehicle) vehicle = world().findFirst<VehicleController>();
    applyVisibility();
}

void DrivingControls::update() {
    applyVisibility();
}

void DrivingControls::applyVisibility() {
    const Input* in = world().system<Input>();
    const bool wanted = !in || in->onScreenControls();
    Object& self = object();
    if (wanted) {
        if (!putAway_.empty()) {
            std::vector<Handle<Object>> back;
            back.swap(putAway_);
            // Only objects still among the children: one destroyed or moved meanwhile is not ours.
            for (const Handle<Object>& h : back)
                if (Object* c = h.get(); c && c->parent() == &self && !c->destroyed()) c->setActive(true);
        }
        applyScheme();
        return;
    }
    // Every frame, so a button the game shows while the controls are put away stays hidden.
    for (const auto& c : self.children()) {
        if (!c->activeSelf() || c->destroyed()) continue;
        c->setActive(false);
        putAway_.emplace_back(c.get());
    }
}

void DrivingControls::applyScheme() {
    // Without a wheel to stand in, the buttons stay as the scene has them.
    if (!wheel) return;
    const bool useWheel = wheelChosen();
    if (!wheel->object().destroyed()) wheel->object().setActive(useWheel);
    for (Object* b : steerButtons)
        if (b && !b->destroyed()) b->setActive(!useWheel);
}

void DrivingControls::onDisable() {
    forget(this);
    // Controls that come back after being hidden start with nothing held.
    left = right = gas = brake = handbrake = false;
}

}  // namespace host
