#pragma once
// The on-screen driving controls: hold-to-act buttons for steering, gas, brake/reverse and
// the handbrake. The buttons' press and release bindings call the handlers below; the
// vehicle reads the held state every frame and combines it with the keys.
//
// The buttons are the children of the controls' object. They are shown only while the input
// wants on-screen controls (Input::onScreenControls: a touch screen, or the player's choice
// on a desktop); otherwise the controls hide the children they find shown and bring back
// exactly those when wanted again. The object itself stays as the scene sets it, so menus
// that show and hide the whole panel keep working.
#include <vector>

#include "host/Component.h"

namespace host {

class VehicleController;

class DrivingControls : public Component {
    HOST_COMPONENT(DrivingControls)
public:
    ~DrivingControls() override;

    VehicleController* vehicle = nullptr;  // the vehicle driven; found scene-wide at start when not set

    // Held buttons.
    bool left = false;
    bool right = false;
    bool gas = false;
    bool brake = false;
    bool handbrake = false;

    // What the held buttons ask of the vehicle.
    float throttle() const;        // gas +1, brake/reverse -1
    float steer() const;           // left -1, right +1
    float handbrakeInput() const;  // 0 or 1

    // Press / release handler pairs for the buttons.
    void solbas() { left = true; }
    void soldur() { left = false; }
    void sagbas() { right = true; }
    void sagdur() { right = false; }
    void gazbas() { gas = true; }
    void gazdur() { gas = false; }
    void frenbas() { brake = true; }
    void frendur() { brake = false; }
    void elfrenbas() { handbrake = true; }
    void elfrendur() { handbrake = false; }
    // Lets go of a handbrake held from the panel.
    void frenbirak() { handbrake = false; }

    // The controls that drive `vehicle`: the earliest switched on in its world whose own
    // `vehicle` is unset or that vehicle; null when none.
    static DrivingControls* firstFor(const VehicleController& vehicle);

    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

private:
    void applyVisibility();

    std::vector<Object*> putAway_;  // children hidden because on-screen controls are not wanted
};

}  // namespace host
