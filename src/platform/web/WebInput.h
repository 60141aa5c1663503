#pragma once
// Where the browser's keyboard, mouse, touch screen and gamepads reach the game's input,
// through the html5 events of the page and its canvas. What the player gets is what the
// desktop gives:
// - keys by their physical place (arrows and WASD drive, Space is the handbrake, Escape goes
//   back; letters and digits by the key under the finger whatever the layout), typed
//   characters as text;
// - the mouse as "Mouse X" / "Mouse Y" motion, the wheel as "Mouse ScrollWheel", the left
//   button as Mouse0 and as touch 0 so the UI can be clicked;
// - fingers as touches 1, 2, ... (the lowest free number when a finger goes down) with their
//   phases, the first finger down also moving the mouse axes;
// - standard-mapped gamepads: left stick steers, right trigger is gas, left trigger brake,
//   A the handbrake, Start and Back the back button;
// - the on-screen driving controls shown where the browser has a touch screen (or from the
//   first touch on), F2 flipping them.
// Pointer positions are the canvas's drawing-buffer pixels, x from the left, y from the top.
#include <map>
#include <string>

#include "host/Input.h"

namespace platform {

// A key's `code` (the physical key, as KeyboardEvent.code names it) as the game's key.
host::KeyCode keyFromCode(const std::string& code);
// A stick or trigger value with the dead zone around rest cut out and the rest stretched.
float padDeadZone(float value, float deadZone);

class WebInput {
public:
    static constexpr host::KeyCode kControlsKey = host::KeyCode::F2;
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kTriggerDeadZone = 0.08f;
    static constexpr float kMouseAxisScale = 0.1f;
    static constexpr float kWheelScale = 0.1f;

    // Listens on the page's window (keys) and on the canvas (pointer, touch).
    WebInput(host::Input& input, std::string canvasSelector);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Once a frame before the engine frame: the gamepads, and CSS pixels to buffer pixels.
    void update(float pixelsPerCssPixel);
    // The page went to the background or lost focus: nothing stays held.
    void letGo();

    // --- The events, by the callbacks (public for them) --------------------------------
    bool key(bool down, const char* code, const char* typed, bool ctrl, bool repeat);
    bool mouseButton(bool down, int button, float cssX, float cssY);
    bool mouseMove(float cssX, float cssY, float dx, float dy, bool leftHeld);
    bool wheel(float deltaY);
    struct Point {
        long identifier;
        float cssX, cssY;
    };
    enum class FingerEvent { Start, Move, End };
    void finger(FingerEvent what, const Point& point);

private:
    void touchSeen();
    void pads();

    host::Input& input_;
    std::string canvas_;
    float scale_ = 1;
    bool touchSeen_ = false;
    std::map<long, int> fingers_;  // browser touch identifier -> the game's touch id
    bool mouseFingerSet_ = false;
    long mouseFinger_ = 0;
    float lastFingerX_ = 0, lastFingerY_ = 0;
    bool holdingSteer_ = false, holdingPedals_ = false;
    bool padHandbrake_ = false, padBack_ = false;
};

}  // namespace platform
