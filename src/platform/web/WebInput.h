#pragma once
// Where the browser's keyboard, mouse, touch screen and gamepads reach the game's input,
// through the html5 events of the page and its canvas. What the player gets is what the
// desktop gives:
// - keys by their physical place (arrows and WASD drive, Space is the handbrake, Escape goes
//   back; letters and digits by the key under the finger whatever the layout), typed
//   characters as text, except while a text field of the game is edited in the page's own
//   text box (WebTextEntry), which then takes the keys;
// - the mouse as "Mouse X" / "Mouse Y" motion, the wheel as "Mouse ScrollWheel", the left
//   button as Mouse0 and as touch 0 so the UI can be clicked;
// - fingers as touches 1, 2, ... (the lowest free number when a finger goes down) with their
//   phases, each finger on its own (lifting one ends only that one), a finger the browser
//   cancels ended as cancelled; the first finger down also moves the mouse axes;
// - standard-mapped gamepads: left stick steers, right trigger is gas, left trigger brake,
//   A the handbrake, Start and Back the back button;
// - the on-screen driving controls shown where the browser has a touch screen (or from the
//   first touch on), F2 flipping them;
// - tilt steering while the player's control choice ("Controll") is kTiltScheme: the phone
//   turned like a steering wheel steers, full lock at kFullTiltDegrees, from the browser's
//   motion sensor (its permission asked on the next tap where the browser wants that).
// Pointer positions are the canvas's drawing-buffer pixels, x from the left, y from the top.
#include <map>
#include <string>

#include "host/Input.h"

namespace platform {

class WebTextEntry;

// A key's `code` (the physical key, as KeyboardEvent.code names it) as the game's key.
host::KeyCode keyFromCode(const std::string& code);
// Steering from gravity as the motion sensor reads it (m/s², device axes: x to the right edge
// and y to the top in portrait) with the screen turned `screenAngle` degrees (0, 90, 180,
// 270): -1 (full left) .. 1 (full right), the lower edge of the screen as the wheel's rim.
float tiltSteer(float gx, float gy, int screenAngle);

class WebInput {
public:
    static constexpr host::KeyCode kControlsKey = host::KeyCode::F2;
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kTriggerDeadZone = 0.08f;
    static constexpr float kMouseAxisScale = 0.1f;
    static constexpr float kWheelScale = 0.1f;
    // The control choices: 0 the on-screen buttons, 1 the on-screen steering wheel, 2 tilt.
    static constexpr int kTiltScheme = 2;
    static constexpr float kFullTiltDegrees = 30.0f;
    static constexpr float kTiltDeadZone = 0.08f;

    // Listens on the page's window (keys) and on the canvas (pointer, touch).
    WebInput(host::Input& input, std::string canvasSelector);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Once a frame before the engine frame: the gamepads, tilt when it is the chosen
    // control scheme, and CSS pixels to buffer pixels.
    void update(float pixelsPerCssPixel, int controlScheme);
    // The page went to the background or lost focus: nothing stays held.
    void letGo();
    // Where taps on the game's text fields open the phone's keyboard; while it has the keys
    // they go to it, not to the game.
    void setTextEntry(WebTextEntry* entry) { text_ = entry; }

    // --- The events, by the callbacks (public for them) --------------------------------
    bool key(bool down, const char* code, const char* typed, bool ctrl, bool repeat);
    bool mouseButton(bool down, int button, float cssX, float cssY);
    bool mouseMove(float cssX, float cssY, float dx, float dy, bool leftHeld);
    bool wheel(float deltaY);
    struct Point {
        long identifier;
        float cssX, cssY;
    };
    enum class FingerEvent { Start, Move, End, Cancel };
    void finger(FingerEvent what, const Point& point);

private:
    // Sets (or, off, clears) the page's and the canvas's event callbacks.
    void listen(bool on);
    void touchSeen();
    void pads();
    void tilt(bool wanted);

    host::Input& input_;
    std::string canvas_;
    float scale_ = 1;
    bool touchSeen_ = false;
    std::map<long, int> fingers_;            // browser touch identifier -> the game's touch id
    std::map<long, host::Vec3> fingerFrom_;  // where each went down, buffer pixels
    host::Vec3 mouseFrom_;                   // where the left button went down
    WebTextEntry* text_ = nullptr;
    bool mouseFingerSet_ = false;
    long mouseFinger_ = 0;
    float lastFingerX_ = 0, lastFingerY_ = 0;
    bool holdingSteer_ = false, holdingPedals_ = false, holdingTilt_ = false;
    bool padHandbrake_ = false, padBack_ = false;
};

}  // namespace platform
