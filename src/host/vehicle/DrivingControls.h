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
//
// The player's control choice ("Controll" in the store: 0 the buttons, 1 the steering wheel,
// 2 tilt) picks how the controls steer: with the wheel chosen, the `wheel` is shown and the
// `steerButtons` hidden, otherwise the other way round. The choice is read every frame, so a
// change in the settings shows at once.
#include <vector>

#include "host/Component.h"

namespace host {

class Object;
class SteeringWheel;
class VehicleController;

class DrivingControls : public Component {
    HOST_COMPONENT(DrivingControls)
public:
    ~DrivingControls() override;

    static constexpr int kWheelScheme = 1;  // the "Controll" value of the steering wheel

    VehicleController* vehicle = nullptr;  // the vehicle driven; found scene-wide at start when not set
    SteeringWheel* wheel = nullptr;        // the on-screen wheel, among the children; none: buttons only
    std::vector<Object*> steerButtons;     // the left and right buttons the wheel stands in for

    // Held buttons.
    bool left = false;
    bool right = false;
    bool gas = false;
    bool brake = false;
    bool handbrake = false;

    // What the held buttons ask of the vehicle.
    float throttle() const;        // gas +1, brake/reverse -1
    float steer() const;           // left -1, right +1, or the wheel's turn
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

    // The wheel is the player's choice and there is one to show.
    bool wheelChosen() const;

private:
    void applyVisibility();
    void applyScheme();

    std::vector<Handle<Object>> putAway_;  // children hidden because on-screen controls are not wanted
};

}  // namespace host
