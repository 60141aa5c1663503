/*
 * Keeps one pressed flag between the press calls, so the release handler runs at most once per
 * accepted press and calls without a press fall through.
 */
#include "host/ui/Selectable.h"

namespace host {

Selectable::Selectable() = default;

Selectable::~Selectable() = default;

void Selectable::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on) cancelPress();
}

void Selectable::beginPress(Vec3 point) {
    if (pressed_ || !canReceiveInput()) return;
    pressed_ = true;
    ++pressSerial_;
    handlePress(point);
}

void Selectable::dragPress(Vec3 point) {
    if (pressed_ && canReceiveInput()) handleDrag(point);
}

void Selectable::endPress(Vec3 point, bool click) {
    if (!pressed_) return;
    // Cleared before handleRelease, so a cancelPress made from inside that handler returns at once
    // instead of releasing twice.
    pressed_ = false;
    handleRelease();
    if (click && canReceiveInput()) handleClick(point);
}

void Selectable::cancelPress() {
    if (!pressed_) return;
    pressed_ = false;
    handleRelease();
}

void Selectable::onDisable() {
    cancelPress();
}

}  // namespace host
