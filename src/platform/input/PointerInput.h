#pragma once
// The mouse and the fingers as the desktop and the browser both hand them to the game: the
// left button is also touch 0, so the UI can be clicked and dragged, and fingers take the
// touch numbers above it. Positions are the UI's pixels, x from the left, y from the top.
#include <set>

#include "host/Input.h"

namespace platform {

constexpr int kMouseTouch = 0;

// A mouse button pressed or released with the pointer at (x, y).
inline void mouseButton(host::Input& input, host::KeyCode key, bool down, float x, float y) {
    input.setMousePosition(x, y);
    if (down)
        input.pressKey(key);
    else
        input.releaseKey(key);
    if (key == host::KeyCode::Mouse0) {
        if (down)
            input.touchDown(kMouseTouch, x, y);
        else
            input.touchUp(kMouseTouch, x, y);
    }
}

// The pointer moved to (x, y), by (axisX, axisY) on the mouse axes; with the left button
// held it drags touch 0.
inline void mouseMoved(host::Input& input, float x, float y, float axisX, float axisY, bool leftHeld) {
    input.setMousePosition(x, y);
    input.addMouseMotion(axisX, axisY);
    if (leftHeld) input.touchMove(kMouseTouch, x, y);
}

// The touch number for a finger going down: the lowest free one, so numbers stay small and a
// lifted finger's number comes back. `fingers` maps the device's fingers to their numbers.
template <class FingerMap>
int freeTouchNumber(const FingerMap& fingers) {
    std::set<int> used;
    for (auto& [finger, id] : fingers) used.insert(id);
    int id = kMouseTouch + 1;
    while (used.count(id)) ++id;
    return id;
}

}  // namespace platform
