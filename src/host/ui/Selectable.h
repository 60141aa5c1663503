#pragma once
// Base of the controls the player can press: buttons, toggles, sliders, dropdowns and input
// fields. It keeps the pressed state so a press and its release are delivered exactly once
// each: a control that is hidden, switched off, destroyed or made non-interactable while
// pressed gets its release at once (and no click).
#include <cstdint>

#include "host/Component.h"
#include "host/Math.h"
#include "host/ui/RectTransform.h"

namespace host {

class Selectable : public Component {
public:
    Selectable();
    ~Selectable() override;

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // Shown, switched on, not being destroyed and interactable.
    bool canReceiveInput() const { return interactable_ && isActiveAndEnabled(); }

    bool isPressed() const { return pressed_; }
    // Counts presses, so a holder can tell its press from a later one.
    std::uint64_t pressSerial() const { return pressSerial_; }

    UiRect rect() const { return uiRectOf(object()); }

    // Pointer calls from the UI system, the tap helper or code. Points are in the canvas
    // space of the control's canvas. beginPress does nothing unless the control can receive
    // input and is not pressed; endPress clicks only when `click` is set and it still can.
    void beginPress(Vec3 point);
    void dragPress(Vec3 point);
    void endPress(Vec3 point, bool click);
    void cancelPress();  // release without a click

    void onDisable() override;

protected:
    virtual void handlePress(Vec3) {}
    virtual void handleDrag(Vec3) {}
    virtual void handleRelease() {}
    virtual void handleClick(Vec3) {}

private:
    bool interactable_ = true;
    bool pressed_ = false;
    std::uint64_t pressSerial_ = 0;
};

}  // namespace host
