#pragma once
// What the player does with keys, mouse and fingers. The platform (or a test, or a scenario
// script) feeds events at any time; at the start of each frame they are latched so every
// component sees the same held / went-down / went-up state for the whole frame.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "host/Math.h"
#include "host/Registry.h"
#include "host/World.h"

namespace host {

// Key numbering shared with the desktop and browser platforms.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325,
};

// Names of the key codes ("A", "Alpha1" and "1", "Space", "LeftShift", "F5"...). The first
// name listed for a code is the one it is reported by.
const EnumInfo& keyCodeNames();
// A key from its name (any letter case; spaces, '-' and '_' ignored, so "left shift" works)
// or from its number ("32"). Single digits name the digit keys: "1" is Alpha1.
bool keyFromName(const std::string& name, KeyCode& out);
// The key's name, "" for numbers without one.
std::string keyName(KeyCode key);

template <>
struct FieldTraits<KeyCode> {
    static FieldType type() { return FieldType(FieldKind::Enum, "", &keyCodeNames()); }
    static Value get(KeyCode k) { return Value::ofInt(static_cast<int>(k)); }
    static bool set(KeyCode& k, const Value& v, std::string& err);
    static void remap(KeyCode&, const RefMap&) {}
};

enum class TouchPhase { Began, Moved, Stationary, Ended };
const char* touchPhaseName(TouchPhase phase);

// One finger (or the mouse, as the platform chooses) as seen during the current frame.
// Positions are screen pixels, x from the left edge, y from the top edge.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec3 position;
    Vec3 delta;  // movement since the previous frame (zero in the frame it began)
    // Ended because the platform took the finger away (the browser cancelled it, the window
    // lost focus), not lifted by the player: nothing under it is clicked.
    bool canceled = false;
};

class Input : public System {
public:
    static constexpr int kKeyCount = 512;
    // Text typed in one frame beyond this is dropped (a stuck platform must not eat memory).
    static constexpr std::size_t kMaxTypedBytesPerFrame = 64 * 1024;

    Input() = default;

    // Latches once per frame, whichever system asks first.
    void beginFrame(World& world) override;
    // Latches now: the pending key, touch, mouse and text events become this frame's state.
    void latch();

    // --- Fed by the platform, tests and scenario scripts ---------------------------------
    void pressKey(KeyCode key);
    void releaseKey(KeyCode key);
    void releaseAllKeys();  // the window lost focus

    // Keeps the axis at `value` until changed or released (then it follows keys/mouse again).
    void holdAxis(const std::string& axis, float value);
    void releaseAxis(const std::string& axis);

    // Mouse motion (positive x right, positive y up) and wheel (positive away from the
    // player), added up until the next frame, in the units the axes report.
    void addMouseMotion(float dx, float dy);
    void addScroll(float delta);
    void setMousePosition(float x, float y);  // screen pixels, y from the top

    void touchDown(int id, float x, float y);
    void touchMove(int id, float x, float y);
    void touchUp(int id, float x, float y);
    // Ends the finger without the player lifting it (phase Ended, `canceled` set).
    void touchCancel(int id);
    void cancelAllTouches();  // cancels every finger at its last position

    // Characters typed (UTF-8, as the platform's text events give them).
    void typeText(const std::string& utf8);

    void setScreenSize(int width, int height);
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    // Whether the on-screen driving controls are shown. Phones and the headless platform keep
    // the default (shown); the desktop platform shows them only on a touch screen or when the
    // player asks for them.
    void setOnScreenControls(bool shown) { onScreenControls_ = shown; }

    // While a text field takes the typing, the keyboard is its own: for that frame the
    // game's key readers (getKey, getKeyDown, getKeyUp, anyKey, anyKeyDown and the axes the
    // keys move) see no key but the mouse buttons. The UI sets it each frame it sends the
    // typing to a field; every latch clears it.
    void setKeysTakenByText(bool taken) { keysTakenByText_ = taken; }
    bool keysTakenByText() const { return keysTakenByText_; }
    // A key that went down this frame, whoever takes the keyboard (what the text field reads).
    bool keyDownForText(KeyCode key) const;

    // --- Read by the game ----------------------------------------------------------------
    bool getKey(KeyCode key) const;
    bool getKeyDown(KeyCode key) const;
    bool getKeyUp(KeyCode key) const;
    bool anyKey() const;
    bool anyKeyDown() const;

    // "Horizontal" and "Vertical" follow the arrow keys and WASD (-1, 0 or +1) unless held;
    // "Mouse X", "Mouse Y" and "Mouse ScrollWheel" give this frame's mouse motion and wheel.
    // Unknown axes read 0 unless held.
    float getAxis(const std::string& axis) const;
    static bool isStandardAxis(const std::string& axis);

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The i-th touch of this frame in the order the fingers went down (a zero touch with
    // phase Ended when out of range).
    const Touch& touch(int index) const;
    const Touch* findTouch(int id) const;
    const std::vector<Touch>& touches() const { return touches_; }

    const std::string& inputString() const { return typed_; }  // text typed for this frame
    Vec3 mousePosition() const { return mousePosition_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool onScreenControls() const { return onScreenControls_; }

private:
    struct KeyEvent {
        int key;
        bool down;
    };
    enum class TouchEventKind { Down, Move, Up, Cancel };
    struct TouchEvent {
        TouchEventKind kind;
        int id;
        Vec3 position;
    };

    static int index(KeyCode key);
    // The key's index for the game's readers, -1 while the keyboard is the text field's.
    int gameIndex(KeyCode key) const;
    void latchKeys();
    void latchTouches();

    std::array<bool, kKeyCount> held_{};
    std::array<bool, kKeyCount> down_{};
    std::array<bool, kKeyCount> up_{};
    std::deque<KeyEvent> pendingKeys_;

    std::vector<Touch> touches_;
    std::deque<TouchEvent> pendingTouches_;

    std::map<std::string, float> heldAxes_;
    Vec3 mouseDelta_, pendingMouseDelta_;
    float scroll_ = 0, pendingScroll_ = 0;
    Vec3 mousePosition_;

    std::string typed_, pendingTyped_;

    int screenWidth_ = 1920;
    int screenHeight_ = 1080;
    bool cursorVisible_ = true;
    bool onScreenControls_ = true;
    bool keysTakenByText_ = false;
    std::uint64_t latchedFrame_ = 0;
    bool everLatched_ = false;
};

}  // namespace host
