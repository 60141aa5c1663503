#pragma once
// An on/off switch (check box). A tap flips it. Toggles sharing a group name form a radio
// set: turning one on turns the others off, and tapping the one that is on keeps it on.
#include <string>

#include "host/Binding.h"
#include "host/Event.h"
#include "host/ui/Selectable.h"

namespace host {

class Toggle : public Selectable {
    HOST_COMPONENT(Toggle)
public:
    std::string group;
    Object* checkmark = nullptr;  // shown while on
    Bindings onChange;            // with the new state
    Event<bool> changed;

    bool isOn() const { return isOn_; }
    // Raises the change event when the state changes, exactly as a tap does.
    void setIsOn(bool on);
    // Sets the state without any event (scene loading, copies, restoring saved settings).
    void setIsOnQuietly(bool on);
    void flip() { setIsOn(!isOn_); }

    void awake() override;

protected:
    void handleClick(Vec3) override;

private:
    void showCheckmark();
    void turnOffRestOfGroup();

    bool isOn_ = false;
    bool awake_ = false;
};

}  // namespace host
