#pragma once
// Where the desktop's keyboard, mouse, touch screen and gamepads reach the game's input.
//
// The window loop hands every SDL event to forwardToGameInput and calls updateGameInput once a
// frame before the engine frame. What the player gets:
// - keys by their codes (arrows and WASD drive, Space is the handbrake, Escape and the
//   Android back key are the device's back button);
// - mouse motion as "Mouse X" / "Mouse Y" (window points x 0.1, y up), the wheel as
//   "Mouse ScrollWheel" (0.1 a notch), the left button as Mouse0 and as touch 0 so the UI
//   can be clicked, right and middle as Mouse1 / Mouse2;
// - fingers as touches 1, 2, ... (the lowest free number when a finger goes down), in the
//   drawable's pixels; the first finger down also moves the mouse axes, as on a phone;
// - gamepads (plugged in at any time): left stick steers ("Horizontal"), the right trigger
//   is gas and the left one brake/reverse ("Vertical"), A (the bottom face button) is the
//   handbrake (Space) and presses the focused menu button (PadA), B, Start and Back are the
//   back button (Escape), the d-pad or the left stick pushed well over move the menus' focus
//   (PadUp, PadDown, PadLeft, PadRight);
// - the on-screen driving controls shown while the machine has a touch screen (or from its
//   first touch on), and F2 flipping them on or off whatever the machine.
// Pointer positions are the UI's: pixels of the drawable, x from the left, y from the top
// (window points are scaled by drawable / window size on high-density screens).
#include <SDL2/SDL.h>

#include <map>

#include "host/Input.h"
#include "platform/input/PadInput.h"

namespace platform {

void forwardToGameInput(const SDL_Event& event, host::Input& input, SDL_Window* window);
void updateGameInput(host::Input& input);

// The window's size in points (what mouse events count in) and its drawable's in pixels.
struct PointerSpace {
    int windowWidth = 0;
    int windowHeight = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
};
// Of the window; without one, the input's screen size for both.
PointerSpace pointerSpaceOf(SDL_Window* window, const host::Input& input);

// What all connected gamepads do this frame, combined: the stick the furthest from centre,
// the harder-pressed trigger, a button held on any pad.
struct GamepadReading {
    float leftX = 0;         // -1 (left) .. 1 (right), as the pad reports it
    float leftTrigger = 0;   // 0 .. 1
    float rightTrigger = 0;  // 0 .. 1
    float leftY = 0;         // -1 (up) .. 1 (down), as the pad reports it
    bool south = false;      // A
    bool east = false;       // B
    bool start = false;
    bool back = false;
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
};

// A raw SDL axis value as -1 .. 1.
float axisValue(Sint16 raw);

// The state the desktop keeps between events and frames. One serves the window; tests make
// their own.
class DesktopInput {
public:
    static constexpr host::KeyCode kControlsKey = host::KeyCode::F2;
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kTriggerDeadZone = 0.08f;
    // The stick moves the menus' focus once pushed past the first and again only after coming
    // back inside the second (no flutter at the edge).
    static constexpr float kStickMenuPush = 0.6f;
    static constexpr float kStickMenuRest = 0.35f;
    static constexpr float kMouseAxisScale = 0.1f;  // axis units per window point
    static constexpr float kWheelScale = 0.1f;      // axis units per wheel notch

    DesktopInput() = default;
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    void forward(const SDL_Event& event, host::Input& input, const PointerSpace& space);
    // Polls the open gamepads and the touch devices; opens SDL's gamepad support on first use.
    void update(host::Input& input);

    // The gamepad part of a frame, from the pads' combined state.
    void applyGamepad(const GamepadReading& reading, host::Input& input);
    // The number of touch devices SDL knows of now; the first time there are some, the
    // on-screen controls come on.
    void noteTouchDevices(int count, host::Input& input);

private:
    struct PadButton {
        bool held = false;
        host::KeyCode key;
    };

    void forwardFinger(const SDL_TouchFingerEvent& f, Uint32 type, host::Input& input,
                       const PointerSpace& space);
    void touchSeen(host::Input& input);
    void openPad(int deviceIndex);
    void closePad(SDL_JoystickID instance);
    GamepadReading readPads() const;
    void dropPadState(host::Input& input);

    bool touchSeen_ = false;
    bool decided_ = false;  // whether the on-screen controls' start state has been set
    bool padsTried_ = false;
    bool cursorShown_ = true;
    bool focused_ = true;

    struct FingerKey {
        SDL_TouchID device;
        SDL_FingerID finger;
        bool operator<(const FingerKey& o) const {
            return device != o.device ? device < o.device : finger < o.finger;
        }
    };
    std::map<FingerKey, int> fingers_;  // SDL finger -> the game's touch id
    bool mouseFingerSet_ = false;
    FingerKey mouseFinger_{};  // the finger that moves the mouse axes

    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    bool holdingSteer_ = false;
    bool holdingPedals_ = false;
    PadButton handbrake_{false, host::KeyCode::Space};
    PadButton menuPress_{false, host::KeyCode::PadA};
    PadButton backButton_{false, host::KeyCode::Escape};
    PadButton menuUp_{false, host::KeyCode::PadUp};
    PadButton menuDown_{false, host::KeyCode::PadDown};
    PadButton menuLeft_{false, host::KeyCode::PadLeft};
    PadButton menuRight_{false, host::KeyCode::PadRight};
};

}  // namespace platform
