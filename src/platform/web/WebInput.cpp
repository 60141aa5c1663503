/*
 * Turns the page's keyboard, mouse, touch, motion sensor and gamepad into calls on the game's
 * host::Input. Keys, mouse and touches arrive as html5 events: small callbacks unpack them and
 * pass them to the WebInput given as user data, whose answer tells the browser whether the event
 * was taken. Gamepads and tilt are polled instead, from update() once a frame, pads first because
 * a bent stick overrules tilt. Positions come in CSS pixels and are multiplied by scale_, which
 * update() refreshes. letGo() drops all held state when the window loses focus or the game stops.
 */
#include "platform/web/WebInput.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/input/PadInput.h"
#include "platform/input/PointerInput.h"
#include "platform/web/WebTextEntry.h"

// clang-format off
EM_JS(int, truckgame_has_touch_screen, (), {
    return (navigator.maxTouchPoints || 0) > 0 || ("ontouchstart" in window) ? 1 : 0;
});

// Keeps the latest gravity reading of the motion sensor. Where the browser asks the player
// first (Safari), the question goes with the next tap while tilt is wanted.
EM_JS(void, truckgame_tilt_listen, (), {
    var t = {x: NaN, y: NaN, wanted: false, asked: false};
    Module.truckgameTilt = t;
    window.addEventListener("devicemotion", function(e) {
        var g = e.accelerationIncludingGravity;
        // A device without the sensor can still send the event with empty values; those must not
        // replace a real reading.
        if (!g || g.x === null || g.y === null) return;
        // Both values start as NaN, which truckgame_tilt_read detects by comparing each with
        // itself, so it answers 0 until a first reading is in.
        t.x = g.x;
        t.y = g.y;
    });
    var ask = function() {
        // One tap raises both touchend and click, so `asked` keeps the second from asking again.
        if (!t.wanted || t.asked) return;
        var M = window.DeviceMotionEvent;
        if (!M || typeof M.requestPermission !== "function") return;
        t.asked = true;
        // A rejected request clears the flag, and a later tap asks once more.
        M.requestPermission().catch(function() { t.asked = false; });
    };
    window.addEventListener("touchend", ask, true);
    window.addEventListener("click", ask, true);
});

// Answers 1 with the reading and the screen's angle when there is a reading.
EM_JS(int, truckgame_tilt_read, (int wanted, float* gx, float* gy, int* angle), {
    var t = Module.truckgameTilt;
    if (!t) return 0;
    t.wanted = !!wanted;
    if (!wanted || !(t.x === t.x) || !(t.y === t.y)) return 0;
    HEAPF32[gx >> 2] = t.x;
    HEAPF32[gy >> 2] = t.y;
    var a = screen.orientation && typeof screen.orientation.angle === "number" ? screen.orientation.angle
                                                                              : (window.orientation || 0);
    HEAP32[angle >> 2] = a | 0;
    return 1;
});
// clang-format on

namespace platform {

namespace {

using host::KeyCode;

// A marker value that html5.h defines for the window, not text: it may be handed to the emscripten
// setters but never read as a string.
const char* const kWindow = EMSCRIPTEN_EVENT_TARGET_WINDOW;

// Returning true makes emscripten call preventDefault on the event, so the bool from key() decides
// whether the browser still acts on it. The Command key counts as Ctrl here.
EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    return static_cast<WebInput*>(self)->key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->code, e->key,
                                             e->ctrlKey || e->metaKey, e->repeat);
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* in = static_cast<WebInput*>(self);
    const auto x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
    // Bit 0 of `buttons` is the left button, which tells a drag from a plain move.
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        return in->mouseMove(x, y, static_cast<float>(e->movementX), static_cast<float>(e->movementY),
                             (e->buttons & 1) != 0);
    return in->mouseButton(type == EMSCRIPTEN_EVENT_MOUSEDOWN, e->button, x, y);
}

// The browser's deltaY grows downwards, so the sign is turned: 200 pixels down gives -2 notches, 3
// lines up gives +1. A delta in pages is taken as notches unchanged.
EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* self) {
    // Pages scroll in pixels or lines; a notch is about 100 pixels or 3 lines.
    double notches = -e->deltaY;
    if (e->deltaMode == DOM_DELTA_PIXEL) notches /= 100.0;
    if (e->deltaMode == DOM_DELTA_LINE) notches /= 3.0;
    return static_cast<WebInput*>(self)->wheel(static_cast<float>(notches));
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* in = static_cast<WebInput*>(self);
    WebInput::FingerEvent what = WebInput::FingerEvent::Move;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) what = WebInput::FingerEvent::Start;
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) what = WebInput::FingerEvent::End;
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) what = WebInput::FingerEvent::Cancel;
    // The event lists the fingers still on the screen as well as those it is about, so with two
    // down and one lifting only the lifted one, marked isChanged, is passed on.
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        in->finger(what, {t.identifier, static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
    }
    // Taken, so the browser neither scrolls, zooms nor makes mouse clicks of it; a cancel
    // cannot be taken back.
    return type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
}

// Once the window has lost focus the key-up events go elsewhere, so anything held would stay down.
EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebInput*>(self)->letGo();
    return EM_FALSE;
}

}  // namespace

// Maps the browser's `code`, which names the physical key whatever the keyboard layout, to the
// game's key. Unknown names give KeyCode::None.
KeyCode keyFromCode(const std::string& code) {
    // Letter keys have the value of the lower-case character: "KeyW" gives 'a' + 22, which is 'w'.
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<KeyCode>('a' + (code[3] - 'A'));
    if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9')
        return static_cast<KeyCode>(code[5]);
    // Numpad digits give the same keys as the digit row, so the game cannot tell them apart.
    if (code.size() == 7 && code.compare(0, 6, "Numpad") == 0 && code[6] >= '0' && code[6] <= '9')
        return static_cast<KeyCode>(code[6]);
    if ((code.size() == 2 || code.size() == 3) && code[0] == 'F' &&
        std::isdigit(static_cast<unsigned char>(code[1]))) {
        // "F12" reads as 12 and lands 11 past F1, which relies on the F keys being consecutive in
        // KeyCode. F13 and up fall through to None.
        const int n = std::atoi(code.c_str() + 1);
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    struct Named {
        const char* code;
        KeyCode key;
    };
    static const Named kNamed[] = {
        {"Backspace", KeyCode::Backspace},
        {"Tab", KeyCode::Tab},
        {"Enter", KeyCode::Return},
        {"NumpadEnter", KeyCode::Return},
        {"Escape", KeyCode::Escape},
        {"BrowserBack", KeyCode::Escape},
        {"Space", KeyCode::Space},
        {"Delete", KeyCode::Delete},
        {"ArrowUp", KeyCode::UpArrow},
        {"ArrowDown", KeyCode::DownArrow},
        {"ArrowRight", KeyCode::RightArrow},
        {"ArrowLeft", KeyCode::LeftArrow},
        {"Insert", KeyCode::Insert},
        {"Home", KeyCode::Home},
        {"End", KeyCode::End},
        {"PageUp", KeyCode::PageUp},
        {"PageDown", KeyCode::PageDown},
        {"ShiftRight", KeyCode::RightShift},
        {"ShiftLeft", KeyCode::LeftShift},
        {"ControlRight", KeyCode::RightControl},
        {"ControlLeft", KeyCode::LeftControl},
        {"AltRight", KeyCode::RightAlt},
        {"AltLeft", KeyCode::LeftAlt},
    };
    for (const Named& n : kNamed)
        if (code == n.code) return n.key;
    return KeyCode::None;
}

// Turns a gravity reading into steering from -1 to 1, reaching full lock at kFullTiltDegrees of
// tilt. With the screen at 90 and gy at 2, `across` is -2 and the result is to the right, before
// the dead zone.
float tiltSteer(float gx, float gy, int screenAngle) {
    // Gravity along the screen's left-to-right axis; the sensor reads it pointing up, so a
    // right side tipped down reads negative.
    const int a = ((screenAngle % 360) + 360) % 360;
    float across = gx;
    if (a == 90) across = -gy;
    if (a == 180) across = -gx;
    if (a == 270) across = gy;
    constexpr float kGravity = 9.81f;
    constexpr float kPi = 3.14159265f;
    // The part of gravity that falls along the axis at full tilt, so dividing by it gives 1 there;
    // steeper tilts are clamped.
    const float full = kGravity * std::sin(WebInput::kFullTiltDegrees * kPi / 180.0f);
    const float steer = std::clamp(-across / full, -1.0f, 1.0f);
    return withDeadZone(steer, WebInput::kTiltDeadZone);
}

WebInput::WebInput(host::Input& input, std::string canvasSelector)
    : input_(input), canvas_(std::move(canvasSelector)) {
    // The browser now holds a pointer to this object, so it must stay at its address until the
    // destructor stops listening.
    listen(true);
    truckgame_tilt_listen();
    // A touch screen shows the pedals and steering buttons from the start; elsewhere they
    // come with the first touch or F2.
    if (truckgame_has_touch_screen())
        touchSeen();
    else
        input_.setOnScreenControls(false);
}

WebInput::~WebInput() {
    listen(false);
}

// Registers the callbacks, or removes them by setting null ones. Both go through the same list, so
// a callback added here is also taken away when the object dies.
void WebInput::listen(bool on) {
    const char* c = canvas_.c_str();
    void* self = on ? this : nullptr;
    emscripten_set_keydown_callback(kWindow, self, EM_TRUE, on ? onKey : nullptr);
    emscripten_set_keyup_callback(kWindow, self, EM_TRUE, on ? onKey : nullptr);
    emscripten_set_mousedown_callback(c, self, EM_TRUE, on ? onMouse : nullptr);
    // Up and moves on the window, so a drag that leaves the canvas still ends.
    emscripten_set_mouseup_callback(kWindow, self, EM_TRUE, on ? onMouse : nullptr);
    emscripten_set_mousemove_callback(c, self, EM_TRUE, on ? onMouse : nullptr);
    emscripten_set_wheel_callback(c, self, EM_TRUE, on ? onWheel : nullptr);
    emscripten_set_touchstart_callback(c, self, EM_TRUE, on ? onTouch : nullptr);
    emscripten_set_touchmove_callback(c, self, EM_TRUE, on ? onTouch : nullptr);
    emscripten_set_touchend_callback(c, self, EM_TRUE, on ? onTouch : nullptr);
    emscripten_set_touchcancel_callback(c, self, EM_TRUE, on ? onTouch : nullptr);
    emscripten_set_blur_callback(kWindow, self, EM_TRUE, on ? onBlur : nullptr);
}

void WebInput::update(float pixelsPerCssPixel, int controlScheme) {
    // Event handlers between frames use this value too. At 1.5 buffer pixels per CSS pixel a touch
    // at 200 becomes 300; zero or less falls back to 1.
    scale_ = pixelsPerCssPixel > 0 ? pixelsPerCssPixel : 1;
    // Must run before tilt(), which reads the holdingSteer_ that this call updates.
    pads();
    tilt(controlScheme == kTiltScheme);
}

void WebInput::tilt(bool wanted) {
    float gx = 0, gy = 0;
    int angle = 0;
    // Called even when tilt is not wanted, because the call also tells the page so, and the page
    // asks for the sensor only while it is.
    const bool reading = truckgame_tilt_read(wanted ? 1 : 0, &gx, &gy, &angle) != 0;
    // A gamepad's stick, while it is bent, steers instead.
    if (holdingSteer_) return;
    holdFromPad(input_, "Horizontal", reading ? tiltSteer(gx, gy, angle) : 0, holdingTilt_);
}

// Releases keys, touches and held axes together. Fingers still on the glass are forgotten: their
// later moves and lifts find no entry in fingers_ and are ignored until they touch again.
void WebInput::letGo() {
    input_.releaseAllKeys();
    input_.cancelAllTouches();
    fingers_.clear();
    fingerFrom_.clear();
    mouseFingerSet_ = false;
    holdFromPad(input_, "Horizontal", 0, holdingSteer_);
    holdFromPad(input_, "Vertical", 0, holdingPedals_);
    holdFromPad(input_, "Horizontal", 0, holdingTilt_);
    // The keys are already released, so a pad button still held at the next pads() counts as a new
    // press.
    padHandbrake_ = padBack_ = false;
}

// `code` says which key moved and drives the game's keys; `typed` is the character it makes and
// feeds text. True means the browser must not act on the key.
bool WebInput::key(bool down, const char* code, const char* typed, bool ctrl, bool repeat) {
    const KeyCode k = keyFromCode(code ? code : "");
    if (text_ && text_->typing()) {
        // The box edits the field: a key here too would type or delete twice. A key held from
        // before still comes up.
        if (!down && k != KeyCode::None) input_.releaseKey(k);
        return EM_FALSE;
    }
    // One printable character (any script) is typed text; names such as "Enter" are not.
    if (down && typed && !ctrl) {
        const std::size_t n = std::strlen(typed);
        const auto first = static_cast<unsigned char>(typed[0]);
        // The first byte of a UTF-8 character tells its length. "é" starts with 0xC3, so 2 bytes
        // are expected and found; "Enter" starts with 'E', so 1 is expected, 5 are found and
        // nothing is typed.
        const std::size_t expected = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
        if (n > 0 && n == expected && first >= 0x20 && first != 0x7F) input_.typeText(typed);
    }
    if (k == KeyCode::None) return EM_FALSE;
    // Auto-repeat gets past the typing above, so a held letter repeats in text, but it does not
    // press the game's key again.
    if (repeat) return EM_TRUE;
    if (down) {
        input_.pressKey(k);
        if (k == kControlsKey) input_.setOnScreenControls(!input_.onScreenControls());
    } else {
        input_.releaseKey(k);
    }
    // The page must not scroll with the arrows or Space, nor leave with Backspace; the
    // browser keeps its own shortcuts (Ctrl+R, F5, F11, F12).
    const bool browserKey = ctrl || k == KeyCode::F5 || k == KeyCode::F11 || k == KeyCode::F12;
    return browserKey ? EM_FALSE : EM_TRUE;
}

// The browser numbers the middle button 1 and the right 2, while the game has right as Mouse1 and
// middle as Mouse2. Further buttons are left to the browser.
bool WebInput::mouseButton(bool down, int button, float cssX, float cssY) {
    KeyCode key = KeyCode::None;
    switch (button) {
        case 0:
            key = KeyCode::Mouse0;
            break;
        case 1:
            key = KeyCode::Mouse2;
            break;  // the browser's 1 is the middle button
        case 2:
            key = KeyCode::Mouse1;
            break;
        default:
            return EM_FALSE;
    }
    const host::Vec3 at(cssX * scale_, cssY * scale_, 0);
    // The qualifier is needed: inside the class the plain name would find this method instead of
    // the shared function.
    platform::mouseButton(input_, key, down, at.x, at.y);
    if (key == KeyCode::Mouse0 && down) mouseFrom_ = at;
    // The text entry gets both ends of the click, and only after the game's input has been told of
    // the release.
    if (key == KeyCode::Mouse0 && !down && text_) text_->tapped(mouseFrom_, at);
    return EM_TRUE;
}

bool WebInput::mouseMove(float cssX, float cssY, float dx, float dy, bool leftHeld) {
    // Position is in buffer pixels but motion stays in CSS pixels, so the mouse axes do not change
    // with the drawing resolution. The y motion is negated because the page's y goes down.
    mouseMoved(input_, cssX * scale_, cssY * scale_, dx * kMouseAxisScale, -dy * kMouseAxisScale, leftHeld);
    return EM_TRUE;
}

bool WebInput::wheel(float notches) {
    input_.addScroll(notches * kWheelScale);
    return EM_TRUE;
}

// Follows one finger from start to end. The browser's identifier is mapped in fingers_ to the
// game's own touch number, and fingerFrom_ keeps where it went down for the tap test.
void WebInput::finger(FingerEvent what, const Point& p) {
    touchSeen();
    const float x = p.cssX * scale_, y = p.cssY * scale_;
    auto it = fingers_.find(p.identifier);
    if (what == FingerEvent::Start) {
        if (it != fingers_.end()) return;
        const int id = freeTouchNumber(fingers_);
        fingers_.emplace(p.identifier, id);
        fingerFrom_[p.identifier] = host::Vec3(x, y, 0);
        // One finger at a time also drives the mouse axes. When it lifts, others already down do
        // not take over; the next finger to touch does.
        if (!mouseFingerSet_) {
            mouseFingerSet_ = true;
            mouseFinger_ = p.identifier;
            lastFingerX_ = p.cssX;
            lastFingerY_ = p.cssY;
        }
        input_.touchDown(id, x, y);
        return;
    }
    if (it == fingers_.end()) return;  // went down before the game listened
    const int id = it->second;
    const bool movesMouse = mouseFingerSet_ && mouseFinger_ == p.identifier;
    if (what == FingerEvent::End || what == FingerEvent::Cancel) {
        fingers_.erase(it);
        // Copied before the entry goes, since tapped() needs it below.
        const host::Vec3 from = fingerFrom_[p.identifier];
        fingerFrom_.erase(p.identifier);
        if (movesMouse) mouseFingerSet_ = false;
        // Only a real lift can be a tap; a touch the browser cancels never reaches the text entry.
        if (what == FingerEvent::End) {
            input_.touchUp(id, x, y);
            if (text_) text_->tapped(from, host::Vec3(x, y, 0));
        } else {
            input_.touchCancel(id);
        }
        return;
    }
    input_.touchMove(id, x, y);
    if (movesMouse) {
        // Motion since this finger's last event: going from y 50 to y 40 adds 10 times
        // kMouseAxisScale upwards.
        input_.addMouseMotion((p.cssX - lastFingerX_) * kMouseAxisScale,
                              -(p.cssY - lastFingerY_) * kMouseAxisScale);
        lastFingerX_ = p.cssX;
        lastFingerY_ = p.cssY;
    }
}

void WebInput::touchSeen() {
    // Only the first touch shows the controls, so a player who then hides them by key does not get
    // them back with each tap.
    if (touchSeen_) return;
    touchSeen_ = true;
    input_.setOnScreenControls(true);
}

// Merges the connected pads into one set of values. With none connected everything stays zero or
// false, so unplugging a pad in mid-press releases what it held.
void WebInput::pads() {
    float leftX = 0, leftTrigger = 0, rightTrigger = 0;
    bool south = false, back = false;
    if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
        const int count = emscripten_get_num_gamepads();
        for (int i = 0; i < count; ++i) {
            EmscriptenGamepadEvent pad;
            if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected)
                continue;
            // Only the standard layout says which button is which.
            if (std::strcmp(pad.mapping, "standard") != 0) continue;
            // The stick bent furthest wins with its sign kept: of 0.5 and -0.8 the result is -0.8.
            if (pad.numAxes > 0 && std::fabs(pad.axis[0]) > std::fabs(leftX))
                leftX = static_cast<float>(pad.axis[0]);
            // Button 9 is the highest read below, so a pad with fewer than ten gives only its
            // stick.
            if (pad.numButtons > 9) {
                leftTrigger = std::max(leftTrigger, static_cast<float>(pad.analogButton[6]));
                rightTrigger = std::max(rightTrigger, static_cast<float>(pad.analogButton[7]));
                south = south || pad.digitalButton[0];
                back = back || pad.digitalButton[8] || pad.digitalButton[9];
            }
        }
    }
    holdFromPad(input_, "Horizontal", withDeadZone(leftX, kStickDeadZone), holdingSteer_);
    // Right trigger minus left, each with its own dead zone first; both pulled equally give 0.
    holdFromPad(input_, "Vertical",
                withDeadZone(rightTrigger, kTriggerDeadZone) - withDeadZone(leftTrigger, kTriggerDeadZone),
                holdingPedals_);
    auto button = [&](bool& was, bool held, KeyCode key) {
        // Acts only on a change, so an idle pad does not keep releasing a key that is held on the
        // keyboard.
        if (held == was) return;
        was = held;
        if (held)
            input_.pressKey(key);
        else
            input_.releaseKey(key);
    };
    button(padHandbrake_, south, KeyCode::Space);
    button(padBack_, back, KeyCode::Escape);
}

}  // namespace platform
