/*
 * Turns the input hooks into notifications, running the bindings set on the button before the
 * listeners of the matching event.
 */
#include "host/ui/Button.h"

namespace host {

void Button::click() {
    if (canReceiveInput()) handleClick(rect().center());
}

void Button::handlePress(Vec3) {
    invokeAll(onPress);
    pressed.raise();
}

void Button::handleRelease() {
    invokeAll(onRelease);
    released.raise();
}

void Button::handleClick(Vec3) {
    invokeAll(onClick);
    clicked.raise();
}

}  // namespace host
