#pragma once
// A push button: press when a finger goes down on it, release when the finger lifts, slides
// off it (or the button goes away), click when the finger lifts over the button it pressed.
// Hold-to-act buttons (pedals, steering) listen to press and release; menu buttons to click.
#include "host/Binding.h"
#include "host/Event.h"
#include "host/Registry.h"
#include "host/ui/Selectable.h"

namespace host {

const EnumInfo& backKeyNames();  // "label", "yes", "no"

class Button : public Selectable {
    HOST_COMPONENT(Button)
public:
    Bindings onPress;
    Bindings onRelease;
    Bindings onClick;
    // Whether the back key (Escape, the pad's B) clicks it when it is on the topmost panel:
    // by default when its label reads as a way out ("Back", "Close", "Cancel", "OK"...);
    // "yes" for other ways out ("< GARAGE"), "no" for closes that are no step back (a HUD
    // overlay's cross, which must not stand in the way of pausing).
    enum class BackKey { ByLabel, Yes, No };
    BackKey back = BackKey::ByLabel;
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
