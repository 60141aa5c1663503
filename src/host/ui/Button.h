#pragma once
// A push button: press when a finger goes down on it, release when the finger lifts, slides
// off it (or the button goes away), click when the finger lifts over the button it pressed.
// Hold-to-act buttons (pedals, steering) listen to press and release; menu buttons to click.
#include "host/Binding.h"
#include "host/Event.h"
#include "host/ui/Selectable.h"

namespace host {

class Button : public Selectable {
    HOST_COMPONENT(Button)
public:
    Bindings onPress;
    Bindings onRelease;
    Bindings onClick;
    Event<> pressed;
    Event<> released;
    Event<> clicked;

    // As the player would: press and click do nothing on a button that cannot receive input;
    // release does nothing unless pressed.
    void press() { beginPress(rect().center()); }
    void release() { cancelPress(); }
    void click();

protected:
    void handlePress(Vec3) override;
    void handleDrag(Vec3 point) override;
    void handleRelease() override;
    void handleClick(Vec3) override;
};

}  // namespace host
