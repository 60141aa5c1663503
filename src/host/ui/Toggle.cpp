/*
 * Keeps an on/off state, mirrors it in the checkmark and enforces the radio rule for toggles with
 * the same group name. Taps and code both go through setIsOn, which updates the whole group before
 * telling its own listeners.
 */
#include "host/ui/Toggle.h"

#include <vector>

#include "host/Object.h"
#include "host/World.h"

namespace host {

void Toggle::setIsOn(bool on) {
    if (isOn_ == on) return;
    isOn_ = on;
    showCheckmark();
    if (on) turnOffRestOfGroup();
    const Value v = Value::ofBool(on);
    invokeAll(onChange, &v);
    changed.raise(on);
}

void Toggle::setIsOnQuietly(bool on) {
    // The rest of the group is left alone here.
    isOn_ = on;
    showCheckmark();
}

void Toggle::awake() {
    awake_ = true;
    showCheckmark();
}

void Toggle::handleClick(Vec3) {
    if (!group.empty() && isOn_) return;
    setIsOn(!isOn_);
}

void Toggle::showCheckmark() {
    // Before awake the checkmark reference may not be made yet (loading, copying).
    if (awake_ && checkmark) checkmark->setActive(isOn_);
}

void Toggle::turnOffRestOfGroup() {
    if (group.empty()) return;
    std::vector<Toggle*> others;
    world().walkAll([&](Object& o) {
        for (auto& c : o.components())
            if (auto* t = dynamic_cast<Toggle*>(c.get()); t && t != this && t->group == group && t->isOn_)
                others.push_back(t);
        return false;
    });
    // Done after the walk because setIsOn runs listeners, which could change the object tree being
    // walked. Turning off never comes back into this method.
    for (Toggle* t : others) t->setIsOn(false);
}

}  // namespace host
