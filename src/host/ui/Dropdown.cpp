/*
 * Keeps the chosen index as it was given and clamps it on reading, so options and value may arrive
 * in either order. A first click opens the list; the next press remembers the row under it, and
 * the click that follows picks that row only if it ends there too. The label is refreshed every
 * late update, which also shows quiet changes.
 */
#include "host/ui/Dropdown.h"

#include "host/World.h"
#include "host/ui/Label.h"
#include "host/ui/UiSystem.h"

namespace host {

int Dropdown::clampIndex(int index) const {
    if (options.empty()) return 0;
    return clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::setValue(int index) {
    // Compares the index as read, not as stored: with three options a stored 9 reads as 2, so
    // setting 2 raises nothing.
    const int before = value();
    raw_ = clampIndex(index);
    if (raw_ == before) return;
    showChoice();
    const Value v = Value::ofInt(raw_);
    invokeAll(onChange, &v);
    changed.raise(raw_);
}

std::string Dropdown::selectedText() const {
    return options.empty() ? std::string() : options[static_cast<std::size_t>(value())];
}

void Dropdown::setOptions(std::vector<std::string> texts) {
    options = std::move(texts);
    showChoice();
}

void Dropdown::open() {
    if (!canReceiveInput()) return;
    open_ = true;
    pressedOption_ = -1;
    if (auto* ui = world().system<UiSystem>()) ui->setOpenDropdown(this);
}

UiRect Dropdown::optionRect(int index) const {
    const UiRect r = rect();
    const float h = itemHeight > 0 ? itemHeight : r.height;
    // Canvas y points up, so rows go down by subtraction: a bottom at 100 with rows of 30 puts row
    // 0 at 70 and row 1 at 40.
    return {r.x, r.y - static_cast<float>(index + 1) * h, r.width, h};
}

int Dropdown::optionAt(Vec3 p) const {
    for (int i = 0; i < optionCount(); ++i)
        if (optionRect(i).contains(p)) return i;
    return -1;
}

void Dropdown::awake() {
    showChoice();
}

void Dropdown::lateUpdate() {
    showChoice();
}

void Dropdown::onDisable() {
    Selectable::onDisable();
    close();
}

void Dropdown::handlePress(Vec3 p) {
    pressedOption_ = open_ ? optionAt(p) : -1;
}

void Dropdown::handleClick(Vec3 p) {
    if (!open_) {
        open();
        return;
    }
    const int picked = optionAt(p);
    const bool samePick = picked >= 0 && picked == pressedOption_;
    // Closed before the value changes, so change handlers find the list already shut.
    close();
    if (samePick) setValue(picked);
}

void Dropdown::showChoice() {
    if (label) label->text = selectedText();
}

}  // namespace host
