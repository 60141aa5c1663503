/*
 * Turns SDL events and polled gamepad state into key, touch, mouse-axis and scroll calls on
 * host::Input. Events take effect as they arrive through forwardToGameInput, while updateGameInput
 * polls once a frame for what is read as a state: pad sticks and buttons, touch devices and cursor
 * visibility. Both work on one shared DesktopInput, which remembers the fingers that are down, the
 * open pads and which pad buttons it has pressed, so that each press is matched by a release.
 * Losing window focus clears the held state on both paths.
 */
#include "platform/desktop/InputHook.h"

#include <algorithm>
#include <cmath>

#include "platform/input/PointerInput.h"

namespace platform {

namespace {

using host::KeyCode;

// Letters and digits are cast straight across, so KeyCode must keep the same character values for
// them as SDL. Function keys map by offset: SDLK_F3 is 2 past SDLK_F1 and becomes F1 + 2. Unlisted
// keys give None, which forward drops.
KeyCode keyOf(SDL_Keycode k) {
    if ((k >= 'a' && k <= 'z') || (k >= '0' && k <= '9')) return static_cast<KeyCode>(k);
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // the device's back button
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        default:
            return KeyCode::None;
    }
}

// With a window 1280 points wide and a drawable of 2560 pixels, x = 100 becomes 200. A width of
// zero leaves x unscaled instead of dividing by it.
float pointsToPixelsX(float x, const PointerSpace& s) {
    return s.windowWidth > 0 ? x * static_cast<float>(s.pixelWidth) / static_cast<float>(s.windowWidth) : x;
}

float pointsToPixelsY(float y, const PointerSpace& s) {
    return s.windowHeight > 0 ? y * static_cast<float>(s.pixelHeight) / static_cast<float>(s.windowHeight) : y;
}

}  // namespace

// The negative side of a Sint16 reaches one further than the positive: -32768 / 32767 falls just
// below -1 and is clamped, while 32767 gives exactly 1.
float axisValue(Sint16 raw) {
    return std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
}

PointerSpace pointerSpaceOf(SDL_Window* window, const host::Input& input) {
    PointerSpace s;
    if (window) {
        SDL_GetWindowSize(window, &s.windowWidth, &s.windowHeight);
        SDL_GL_GetDrawableSize(window, &s.pixelWidth, &s.pixelHeight);
    }
    // One unusable size replaces all four, because a ratio mixed from the window and the fallback
    // would be meaningless. After the fallback both pairs are equal, so points pass through
    // unscaled.
    if (s.windowWidth <= 0 || s.windowHeight <= 0 || s.pixelWidth <= 0 || s.pixelHeight <= 0) {
        s.windowWidth = s.pixelWidth = input.screenWidth();
        s.windowHeight = s.pixelHeight = input.screenHeight();
    }
    return s;
}

DesktopInput::~DesktopInput() {
    // After SDL has shut down its pads are gone already.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void DesktopInput::forward(const SDL_Event& e, host::Input& input, const PointerSpace& space) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat of a held key is dropped here, so holding F2 flips the controls once and
            // holding Ctrl+V pastes once.
            if (e.key.repeat) return;
            const KeyCode k = keyOf(e.key.keysym.sym);
            if (k == KeyCode::None) return;
            if (e.type == SDL_KEYDOWN) {
                // Ctrl+V (Cmd+V on a Mac) pastes into the field being typed in.
                if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) && SDL_HasClipboardText()) {
                    // SDL hands over ownership of the clipboard copy, so it has to be given back
                    // with SDL_free. The V key itself is still pressed below.
                    if (char* text = SDL_GetClipboardText()) {
                        input.typeText(text);
                        SDL_free(text);
                    }
                }
                input.pressKey(k);
                if (k == kControlsKey) input.setOnScreenControls(!input.onScreenControls());
            } else {
                input.releaseKey(k);
            }
            return;
        }
        case SDL_TEXTINPUT:
            input.typeText(e.text.text);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also reports touches as mouse events under this id; letting them through would
            // count one tap as both a click and a finger.
            if (e.button.which == SDL_TOUCH_MOUSEID) return;  // the finger events carry it
            const float x = pointsToPixelsX(static_cast<float>(e.button.x), space);
            const float y = pointsToPixelsY(static_cast<float>(e.button.y), space);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            KeyCode key = KeyCode::None;
            switch (e.button.button) {
                case SDL_BUTTON_LEFT:
                    key = KeyCode::Mouse0;
                    break;
                case SDL_BUTTON_RIGHT:
                    key = KeyCode::Mouse1;
                    break;
                case SDL_BUTTON_MIDDLE:
                    key = KeyCode::Mouse2;
                    break;
                default:
                    return;  // side buttons mean nothing to the game
            }
            mouseButton(input, key, down, x, y);
            return;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            const float x = pointsToPixelsX(static_cast<float>(e.motion.x), space);
            const float y = pointsToPixelsY(static_cast<float>(e.motion.y), space);
            // The position is in drawable pixels, but the motion stays in window points, so axis
            // speed does not depend on screen density: 20 points right gives 2.0. SDL's y grows
            // downward, hence the minus sign.
            mouseMoved(input, x, y, static_cast<float>(e.motion.xrel) * kMouseAxisScale,
                       -static_cast<float>(e.motion.yrel) * kMouseAxisScale,
                       (e.motion.state & SDL_BUTTON_LMASK) != 0);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            float notches = e.wheel.preciseY;
            // A flipped wheel reports its values with the opposite sign; negating them brings both
            // directions to one convention before scaling.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            input.addScroll(notches * kWheelScale);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            forwardFinger(e.tfinger, e.type, input, space);
            return;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added pad, "which" is a device index; for a removed one it is the instance
            // id. That is why openPad and closePad take different arguments.
            openPad(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            closePad(e.cdevice.which);
            return;
        case SDL_WINDOWEVENT:
            // Releases that happen while another window has focus may not arrive here, so
            // everything held is let go now. With fingers_ emptied, later motion or lift events of
            // those fingers are ignored by forwardFinger.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focused_ = false;
                input.releaseAllKeys();
                input.cancelAllTouches();
                fingers_.clear();
                mouseFingerSet_ = false;
                dropPadState(input);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                focused_ = true;
            }
            return;
        default:
            return;
    }
}

// SDL gives finger positions as fractions of the window, so 0.5 on a drawable 1280 pixels wide is
// x = 640. A second down event for a finger already in the map is handled as a move.
void DesktopInput::forwardFinger(const SDL_TouchFingerEvent& f, Uint32 type, host::Input& input,
                                 const PointerSpace& space) {
    touchSeen(input);
    const FingerKey key{f.touchId, f.fingerId};
    const float x = f.x * static_cast<float>(space.pixelWidth);
    const float y = f.y * static_cast<float>(space.pixelHeight);
    auto it = fingers_.find(key);
    if (type == SDL_FINGERDOWN && it == fingers_.end()) {
        // The number is picked before the finger enters the map, so the new finger does not take
        // part in the search.
        const int id = freeTouchNumber(fingers_);
        fingers_.emplace(key, id);
        // When the finger that moves the mouse lifts, those still down do not take over; the next
        // one to go down does.
        if (!mouseFingerSet_) {
            mouseFingerSet_ = true;
            mouseFinger_ = key;
        }
        input.touchDown(id, x, y);
        return;
    }
    if (it == fingers_.end()) return;  // went down before we were listening
    // Copied out because erasing the entry below invalidates the iterator, and touchUp still needs
    // the number.
    const int id = it->second;
    // FingerKey defines only operator<, so equality is tested as neither key being less than the
    // other.
    const bool movesMouse = mouseFingerSet_ && !(key < mouseFinger_) && !(mouseFinger_ < key);
    if (type == SDL_FINGERUP) {
        fingers_.erase(it);
        if (movesMouse) mouseFingerSet_ = false;
        input.touchUp(id, x, y);
        return;
    }
    input.touchMove(id, x, y);
    // Scaled by the window size in points, not pixels, to match the mouse: a drag of 0.05 across
    // 1280 points is 64 points, or 6.4 on the axis.
    if (movesMouse)
        input.addMouseMotion(f.dx * static_cast<float>(space.windowWidth) * kMouseAxisScale,
                             -f.dy * static_cast<float>(space.windowHeight) * kMouseAxisScale);
}

// Switches the controls on only the first time, so a player who hides them with F2 does not get
// them back at the next touch. Setting decided_ also keeps a later count of zero from hiding them.
void DesktopInput::touchSeen(host::Input& input) {
    decided_ = true;
    if (touchSeen_) return;
    touchSeen_ = true;
    input.setOnScreenControls(true);
}

// Counts of 0, 1, 0 on successive frames turn the controls off, then on, then leave them on: zero
// acts only while nothing has been decided.
void DesktopInput::noteTouchDevices(int count, host::Input& input) {
    if (count > 0) {
        touchSeen(input);
        return;
    }
    if (!decided_) {
        decided_ = true;
        input.setOnScreenControls(false);
    }
}

void DesktopInput::update(host::Input& input) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        noteTouchDevices(SDL_GetNumTouchDevices(), input);
        // SDL is called only when the wanted visibility differs from the last one applied.
        if (input.cursorVisible() != cursorShown_) {
            cursorShown_ = input.cursorVisible();
            SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
        }
    }
    if (!padsTried_) {
        // Set before the attempt, so a failed start of gamepad support is not retried every frame.
        padsTried_ = true;
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        // Pads already plugged in; their "added" events may follow and are ignored then.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
            for (int i = 0; i < SDL_NumJoysticks(); ++i) openPad(i);
    }
    // In the background SDL stops reporting the pads; a stick left bent must not keep steering.
    applyGamepad(focused_ ? readPads() : GamepadReading{}, input);
}

// Works by comparing the reading with what was held last time, so an all-zero reading, as update
// passes when unfocused, releases whatever the pads were holding.
void DesktopInput::applyGamepad(const GamepadReading& r, host::Input& input) {
    const float steer = withDeadZone(r.leftX, kStickDeadZone);
    // Equal pulls on both triggers cancel to 0; gas counts as positive and brake as negative.
    const float pedals =
        withDeadZone(r.rightTrigger, kTriggerDeadZone) - withDeadZone(r.leftTrigger, kTriggerDeadZone);
    holdFromPad(input, "Horizontal", steer, holdingSteer_);
    holdFromPad(input, "Vertical", pedals, holdingPedals_);
    // Acts only on changes. Without the early return, an idle pad would release Space every frame
    // while the keyboard holds it.
    auto button = [&](PadButton& b, bool held) {
        if (held == b.held) return;
        b.held = held;
        if (held)
            input.pressKey(b.key);
        else
            input.releaseKey(b.key);
    };
    // One physical button drives two separate keys, each with its own held flag: Space for driving
    // and PadA for menus.
    button(handbrake_, r.south);
    button(menuPress_, r.south);
    button(backButton_, r.east || r.start || r.back);
    // A stick direction already held stays held until the stick comes back near the middle.
    auto pushed = [](const PadButton& b, float along) {
        // Two thresholds give hysteresis: a stick at 0.5 does not press from rest, but once it has
        // passed 0.6 it stays held at 0.5 and lets go below 0.35.
        return along >= (b.held ? kStickMenuRest : kStickMenuPush);
    };
    button(menuUp_, r.dpadUp || pushed(menuUp_, -r.leftY));
    button(menuDown_, r.dpadDown || pushed(menuDown_, r.leftY));
    button(menuLeft_, r.dpadLeft || pushed(menuLeft_, -r.leftX));
    button(menuRight_, r.dpadRight || pushed(menuRight_, r.leftX));
}

// Clears the button flags without calling releaseKey, so it must be paired with releaseAllKeys, as
// the focus-lost branch of forward does; otherwise those keys would stay down.
void DesktopInput::dropPadState(host::Input& input) {
    holdFromPad(input, "Horizontal", 0, holdingSteer_);
    holdFromPad(input, "Vertical", 0, holdingPedals_);
    // Their keys were let go with the rest; a button still down presses again on the next poll.
    for (PadButton* b :
         {&handbrake_, &menuPress_, &backButton_, &menuUp_, &menuDown_, &menuLeft_, &menuRight_})
        b->held = false;
}

void DesktopInput::openPad(int deviceIndex) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || !SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Pads are keyed by instance id because device indices shift as pads come and go. Skipping a
    // known id matters because SDL counts opens, and closePad closes just once.
    if (id < 0 || pads_.count(id)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) pads_.emplace(id, pad);
}

void DesktopInput::closePad(SDL_JoystickID instance) {
    auto it = pads_.find(instance);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
}

// Each axis is chosen on its own, so x and y may come from different pads: -0.3 on one and 0.8 on
// another give 0.8. With no pads open the reading stays all zero, which applyGamepad treats as
// everything released.
GamepadReading DesktopInput::readPads() const {
    GamepadReading r;
    for (auto& [id, pad] : pads_) {
        const float x = axisValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
        if (std::fabs(x) > std::fabs(r.leftX)) r.leftX = x;
        const float y = axisValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
        if (std::fabs(y) > std::fabs(r.leftY)) r.leftY = y;
        r.leftTrigger = std::max(r.leftTrigger,
                                 axisValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
        r.rightTrigger = std::max(
            r.rightTrigger, axisValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
        r.south = r.south || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A);
        r.east = r.east || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B);
        r.dpadUp = r.dpadUp || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
        r.dpadDown = r.dpadDown || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        r.dpadLeft = r.dpadLeft || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        r.dpadRight = r.dpadRight || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        r.start = r.start || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START);
        r.back = r.back || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_BACK);
    }
    return r;
}

namespace {
// Created on first use and destroyed at program exit, which can come after SDL has shut down; the
// destructor's check for a running gamepad subsystem covers that case.
DesktopInput& windowInput() {
    static DesktopInput input;
    return input;
}
}  // namespace

// The sizes are read afresh for every event, so a resize or a move to a screen of another density
// applies from the next event on.
void forwardToGameInput(const SDL_Event& event, host::Input& input, SDL_Window* window) {
    windowInput().forward(event, input, pointerSpaceOf(window, input));
}

void updateGameInput(host::Input& input) {
    windowInput().update(input);
}

}  // namespace platform
