#include "host/ui/Button.h"

namespace host {

void Button::click() {
    if (canReceiveInput()) handleClick(rect().center());
}

void Button::handlePress(Vec3) {
    invokeAll(onPress);
    pressed.raise();
}

void Button::handleDrag(Vec3 point) {
    // A thumb that slid off the gas must not keep the truck going: once off, the press is
    // over, and coming back onto the button does not press it again.
    if (!rect().contains(point)) cancelPress();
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
