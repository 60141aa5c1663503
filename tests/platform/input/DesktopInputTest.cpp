// The desktop's keyboard, mouse, fingers and gamepads as the game's input sees them, frame by
// frame, from SDL events made by hand (no window, no device).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Input.h"
#include "platform/desktop/InputHook.h"

namespace platform {
namespace {

using host::Input;
using host::KeyCode;
using host::TouchPhase;

// Only the key symbol is filled in and the scan code stays zero, so these tests cover a mapping
// that goes by symbol. SDL_Event is a union, and `type` is the first field of each of its members,
// so both assignments write the same bytes.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    return e;
}

// x and y are in window points from the top left, as SDL reports them. `which` is 0 for an
// ordinary mouse; tests pass SDL_TOUCH_MOUSEID for a click that SDL derives from a finger.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The position and the relative motion are given separately and nothing ties them together here,
// so a test has to keep them consistent itself. A positive yrel is a move down the screen.
SDL_Event mouseMotion(int x, int y, int xrel, int yrel, Uint32 buttons = 0, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.state = buttons;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}

// SDL carries the turn twice, as whole notches and as a float. The cast drops any fraction from
// the whole count, so the two agree only for whole notches.
SDL_Event wheel(float notches, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// Positions and deltas are fractions of the window from 0 to 1, not points. All fingers share one
// touch device, so only `id` tells them apart.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    e.tfinger.pressure = 1;
    return e;
}

SDL_Event focusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

// A window of 640 x 360 points drawn at 1280 x 720 pixels, as on a high-density screen.
class DesktopInputTest : public ::testing::Test {
protected:
    // Hands the event over at once. Key, axis and touch state is read after frame(), so several
    // sends before one frame() count as happening in the same frame.
    void send(const SDL_Event& e) { desktop.forward(e, input, space); }
    // latch() closes a frame: what was sent since the last one becomes the state the getters
    // report, and the pressed and released marks of the frame before are dropped.
    void frame() { input.latch(); }
    float axis(const char* name) const { return input.getAxis(name); }

    Input input;
    DesktopInput desktop;
    // Points and pixels differ by a factor of 2 each way, so a test that expects pixels fails if a
    // conversion is left out or done twice.
    PointerSpace space{640, 360, 1280, 720};
};

TEST_F(DesktopInputTest, KeysGoDownAreHeldAndComeUpAcrossFramesAndRepeatsAreNotPresses) {
    struct Case {
        SDL_Keycode sym;
        KeyCode key;
    };
    const std::vector<Case> cases = {
        {SDLK_w, KeyCode::W},
        {SDLK_d, KeyCode::D},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_5, KeyCode::Alpha5},
        {SDLK_F5, KeyCode::F5},
        {SDLK_RETURN, KeyCode::Return},
    };
    // The numbers themselves are fixed here, so renumbering the enum fails the test even if each
    // use of the names still agrees.
    EXPECT_EQ(static_cast<int>(KeyCode::Escape), 27);
    EXPECT_EQ(static_cast<int>(KeyCode::RightShift), 303);
    EXPECT_EQ(static_cast<int>(KeyCode::LeftShift), 304);
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        send(keyEvent(SDL_KEYDOWN, c.sym));
        frame();
        EXPECT_TRUE(input.getKeyDown(c.key));
        EXPECT_TRUE(input.getKey(c.key));
        // A repeat arrives as another key-down event with the repeat flag set. It must leave the
        // key held without reporting a new press.
        send(keyEvent(SDL_KEYDOWN, c.sym, true));  // the OS repeating a held key
        frame();
        EXPECT_FALSE(input.getKeyDown(c.key));
        EXPECT_TRUE(input.getKey(c.key));
        send(keyEvent(SDL_KEYUP, c.sym));
        frame();
        EXPECT_TRUE(input.getKeyUp(c.key));
        EXPECT_FALSE(input.getKey(c.key));
        // The release mark lasts a single frame. With this frame passed and no key left down, the
        // next case starts from a clean state, which matters because all cases share one Input.
        frame();
        EXPECT_FALSE(input.getKeyUp(c.key));
        EXPECT_FALSE(input.anyKey());
    }
}

TEST_F(DesktopInputTest, ArrowsAndWasdDriveTheTwoAxes) {
    struct Case {
        std::vector<SDL_Keycode> held;
        float horizontal, vertical;
    };
    // Opposite keys cancel even across the two sets: Up with S gives 1 - 1 = 0. A diagonal stays
    // at 1 on both axes and is not scaled down to unit length.
    const std::vector<Case> cases = {
        {{SDLK_w}, 0, 1},
        {{SDLK_UP}, 0, 1},
        {{SDLK_s}, 0, -1},
        {{SDLK_DOWN}, 0, -1},
        {{SDLK_a}, -1, 0},
        {{SDLK_LEFT}, -1, 0},
        {{SDLK_d}, 1, 0},
        {{SDLK_RIGHT}, 1, 0},
        {{SDLK_w, SDLK_d}, 1, 1},
        {{SDLK_UP, SDLK_s}, 0, 0},
        {{SDLK_a, SDLK_RIGHT}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.held.front()));
        for (SDL_Keycode k : c.held) send(keyEvent(SDL_KEYDOWN, k));
        frame();
        // The comparison is exact after one frame, so the axis has to jump to its full value at
        // once; easing towards it would fail here and at the release below.
        EXPECT_EQ(axis("Horizontal"), c.horizontal);
        EXPECT_EQ(axis("Vertical"), c.vertical);
        for (SDL_Keycode k : c.held) send(keyEvent(SDL_KEYUP, k));
        frame();
        EXPECT_EQ(axis("Horizontal"), 0);
        EXPECT_EQ(axis("Vertical"), 0);
    }
}

TEST_F(DesktopInputTest, MouseMotionAddsUpWithinAFrameWithYUpAndTheWheelGivesATenthANotch) {
    // Two moves in one frame: 10 + 5 = 15 points across and 4 - 14 = -10 down. At a tenth a point
    // that makes 1.5 for Mouse X and, with up as positive, 1.0 for Mouse Y. The wheel's 1 + 2
    // notches make 0.3.
    send(mouseMotion(100, 100, 10, 4));
    send(mouseMotion(105, 90, 5, -14));
    send(wheel(1));
    send(wheel(2));
    frame();
    EXPECT_FLOAT_EQ(axis("Mouse X"), 1.5f);
    EXPECT_FLOAT_EQ(axis("Mouse Y"), 1.0f);  // the mouse went up 10 points
    EXPECT_FLOAT_EQ(axis("Mouse ScrollWheel"), 0.3f);
    // Pixels of the drawable, y from the top.
    EXPECT_FLOAT_EQ(input.mousePosition().x, 210);
    // The last event wins for the position: (105, 90) in points is (210, 180) in pixels. Unlike
    // the Mouse Y axis, this y grows downwards.
    EXPECT_FLOAT_EQ(input.mousePosition().y, 180);

    frame();  // a still mouse
    EXPECT_EQ(axis("Mouse X"), 0);
    EXPECT_EQ(axis("Mouse Y"), 0);
    EXPECT_EQ(axis("Mouse ScrollWheel"), 0);

    send(wheel(-1));  // toward the player
    // A flipped event has its sign turned round, so this counts as -1 and the frame's total is -2
    // notches, or -0.2.
    send(wheel(1, true));  // "natural scrolling": the same turn reported the other way up
    frame();
    EXPECT_FLOAT_EQ(axis("Mouse ScrollWheel"), -0.2f);
}

TEST_F(DesktopInputTest, LeftClickIsTouchZeroInDrawablePixelsWithItsPhases) {
    send(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50));
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    // Number 0 belongs to the mouse; the finger tests check that fingers get other numbers.
    EXPECT_EQ(input.touch(0).id, 0);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(input.touch(0).position.x, 200);
    EXPECT_FLOAT_EQ(input.touch(0).position.y, 100);
    EXPECT_TRUE(input.getKeyDown(KeyCode::Mouse0));

    // The touch delta is in pixels with y down, so (10, -5) points become (20, -10). The same
    // upward move would be positive on the Mouse Y axis.
    send(mouseMotion(110, 45, 10, -5, SDL_BUTTON_LMASK));
    frame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.touch(0).delta.x, 20);
    EXPECT_FLOAT_EQ(input.touch(0).delta.y, -10);

    // A frame with no event for a touch that is still down turns it Stationary; it is not dropped.
    frame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);

    send(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 45));
    frame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.getKeyUp(KeyCode::Mouse0));
    // An ended touch stays for the one frame that reports Ended and is gone in the next.
    frame();
    EXPECT_EQ(input.touchCount(), 0);

    // Moving without the button, and the other buttons, touch nothing.
    send(mouseMotion(200, 200, 5, 5));
    send(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 200, 200));
    frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(input.getKeyDown(KeyCode::Mouse1));
}

TEST_F(DesktopInputTest, MouseEventsSdlMakesUpFromFingersAreNotCountedTwice) {
    send(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    // The same contact again, the way SDL repeats it as a mouse click: (320, 180) is the middle of
    // the window, where the finger is. The device number SDL_TOUCH_MOUSEID is what marks it as a
    // copy.
    send(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 180, SDL_TOUCH_MOUSEID));
    frame();
    send(finger(SDL_FINGERMOTION, 3, 0.6f, 0.5f, 0.1f, 0));
    send(mouseMotion(384, 180, 64, 0, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID));
    frame();
    ASSERT_EQ(input.touchCount(), 1);  // the finger, not a mouse touch beside it
    EXPECT_NE(input.touch(0).id, 0);
    // The finger moved 0.1 of 640 points, which is 64 points, or 6.4 at a tenth a point. Counting
    // the mouse copy as well would give 12.8.
    EXPECT_FLOAT_EQ(axis("Mouse X"), 6.4f);  // once, from the finger
    EXPECT_FALSE(input.getKey(KeyCode::Mouse0));
}

TEST_F(DesktopInputTest, TwoFingersKeepTheirIdsPhasesAndDeltasAndTheFirstMovesTheMouseAxes) {
    send(finger(SDL_FINGERDOWN, 501, 0.25f, 0.5f));
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    const int first = input.touch(0).id;
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(input.touch(0).position.x, 320);  // a quarter of 1280 pixels
    EXPECT_FLOAT_EQ(input.touch(0).position.y, 360);

    send(finger(SDL_FINGERDOWN, 502, 0.75f, 0.5f));
    // This finger moves in the same frame in which the other lands, so one frame has to report
    // Moved for one touch and Began for the other.
    send(finger(SDL_FINGERMOTION, 501, 0.3f, 0.4f, 0.05f, -0.1f));
    frame();
    ASSERT_EQ(input.touchCount(), 2);
    const int second = input.touch(1).id;
    EXPECT_NE(first, second);
    EXPECT_NE(second, 0);  // the mouse's touch number stays free
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
    // Fractions are scaled by the drawable: 0.05 x 1280 = 64 and -0.1 x 720 = -72 pixels.
    EXPECT_FLOAT_EQ(input.touch(0).delta.x, 64);
    EXPECT_FLOAT_EQ(input.touch(0).delta.y, -72);
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Began);
    // The axes scale the same motion by window points instead, as for a real mouse: 0.05 x 640 x
    // 0.1 = 3.2 across. The upward move of 0.1 of the height gives a positive 3.6 on Mouse Y.
    EXPECT_FLOAT_EQ(axis("Mouse X"), 0.05f * 640 * 0.1f);
    EXPECT_FLOAT_EQ(axis("Mouse Y"), 0.1f * 360 * 0.1f);

    send(finger(SDL_FINGERMOTION, 502, 0.8f, 0.5f, 0.05f, 0));  // the second finger moves no axis
    frame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.touch(0).delta.x, 0);
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.touch(1).delta.x, 64);
    EXPECT_EQ(axis("Mouse X"), 0);

    send(finger(SDL_FINGERUP, 501, 0.3f, 0.4f));
    frame();
    // From here touches are looked up by number and not by index, because a finger leaving the
    // list may shift the others.
    EXPECT_EQ(input.findTouch(first)->phase, TouchPhase::Ended);
    EXPECT_EQ(input.findTouch(second)->phase, TouchPhase::Stationary);
    frame();
    // A number that is no longer in use gives a null pointer, which is why the reuse check below
    // asserts non-null before reading the phase.
    EXPECT_EQ(input.findTouch(first), nullptr);

    // A new finger takes the number the lifted one left.
    send(finger(SDL_FINGERDOWN, 503, 0.1f, 0.1f));
    frame();
    ASSERT_NE(input.findTouch(first), nullptr);
    EXPECT_EQ(input.findTouch(first)->phase, TouchPhase::Began);
}

// Once the window loses focus, the release events may never reach it, so whatever is down has to
// be let go on the focus event itself or it would stay held.
TEST_F(DesktopInputTest, LosingFocusLetsGoOfKeysTouchesAndThePad) {
    send(keyEvent(SDL_KEYDOWN, SDLK_w));
    send(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    send(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    GamepadReading pad;
    pad.leftX = 1;
    pad.south = true;
    desktop.applyGamepad(pad, input);
    frame();
    // The mouse's touch and the finger. The pad adds none.
    ASSERT_EQ(input.touchCount(), 2);
    send(focusLost());
    frame();
    EXPECT_FALSE(input.getKey(KeyCode::W));
    // Space was held by the pad's south button and not by a key, so losing focus has to release
    // what the pad pressed as well.
    EXPECT_FALSE(input.getKey(KeyCode::Space));
    EXPECT_EQ(axis("Horizontal"), 0);
    for (const host::Touch& t : input.touches()) EXPECT_EQ(t.phase, TouchPhase::Ended);
    // A pad button still down when the pad is read again counts as pressed anew.
    desktop.applyGamepad(pad, input);
    frame();
    // The reading is the same one as before the focus was lost. It can count as a new press only
    // if the remembered button state was cleared along with the key.
    EXPECT_TRUE(input.getKeyDown(KeyCode::Space));
    EXPECT_EQ(axis("Horizontal"), 1);
}

TEST_F(DesktopInputTest, GamepadSteersWithTheStickAndDrivesWithTheTriggersBeyondTheDeadZones) {
    struct Case {
        const char* name;
        GamepadReading pad;
        float horizontal, vertical;
        bool handbrake, back;
    };
    // Builds a whole reading from the few fields the table varies; the rest keep their defaults.
    auto pad = [](float x, float lt, float rt, bool a = false, bool start = false, bool backButton = false) {
        GamepadReading r;
        r.leftX = x;
        r.leftTrigger = lt;
        r.rightTrigger = rt;
        r.south = a;
        r.start = start;
        r.back = backButton;
        return r;
    };
    // Past the dead zone the value is stretched to start again from 0. The expected numbers fit a
    // stick zone of 0.2, as (0.6 - 0.2) / 0.8 = 0.5, and a trigger zone of 0.08, as (0.54 - 0.08)
    // / 0.92 = 0.5. The right trigger counts as forward and the left as backward, so both together
    // cancel.
    const std::vector<Case> cases = {
        {"at rest", pad(0, 0, 0), 0, 0, false, false},
        {"stick drift inside the dead zone", pad(0.15f, 0.05f, 0.05f), 0, 0, false, false},
        {"full right", pad(1, 0, 0), 1, 0, false, false},
        {"full left", pad(-1, 0, 0), -1, 0, false, false},
        {"part left, stretched past the dead zone", pad(-0.6f, 0, 0), -0.5f, 0, false, false},
        {"gas", pad(0, 0, 1), 0, 1, false, false},
        {"brake and reverse", pad(0, 1, 0), 0, -1, false, false},
        {"both triggers", pad(0, 1, 1), 0, 0, false, false},
        {"A holds the handbrake", pad(0, 0, 0.54f, true), 0, 0.5f, true, false},
        {"Start is back", pad(0, 0, 0, false, true), 0, 0, false, true},
        {"Back is back", pad(0, 0, 0, false, false, true), 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each case, because both objects remember what was held and a button from
        // one row would spoil the press check in the next.
        Input in;
        DesktopInput d;
        d.applyGamepad(c.pad, in);
        in.latch();
        EXPECT_NEAR(in.getAxis("Horizontal"), c.horizontal, 1e-5f);
        EXPECT_NEAR(in.getAxis("Vertical"), c.vertical, 1e-5f);
        EXPECT_EQ(in.getKey(KeyCode::Space), c.handbrake);
        EXPECT_EQ(in.getKeyDown(KeyCode::Escape), c.back);
    }
}

TEST_F(DesktopInputTest, PadButtonsPressOnceAndAPadAtRestGivesTheAxesBackToTheKeys) {
    GamepadReading held;
    held.leftX = -1;
    held.rightTrigger = 1;
    held.south = true;
    desktop.applyGamepad(held, input);
    frame();
    EXPECT_TRUE(input.getKeyDown(KeyCode::Space));
    // The key pulls right while the pad still points left. The pad wins for now, but the key must
    // be remembered, since it takes over once the pad is at rest.
    send(keyEvent(SDL_KEYDOWN, SDLK_d));
    // The same reading a second time: the button is still down, so it is held but not pressed
    // anew.
    desktop.applyGamepad(held, input);
    frame();
    EXPECT_FALSE(input.getKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.getKey(KeyCode::Space));
    EXPECT_EQ(axis("Horizontal"), -1);  // the pad holds the axis while bent

    // A default reading is a pad at rest. It releases the button and gives up both axes, so
    // Horizontal falls back to the D key and Vertical, with no key down, to 0.
    desktop.applyGamepad(GamepadReading{}, input);
    frame();
    EXPECT_TRUE(input.getKeyUp(KeyCode::Space));
    EXPECT_EQ(axis("Horizontal"), 1);  // the D key again
    EXPECT_EQ(axis("Vertical"), 0);

    // An axis a script holds is not the pad's to let go.
    input.holdAxis("Vertical", 0.7f);
    desktop.applyGamepad(GamepadReading{}, input);
    frame();
    EXPECT_FLOAT_EQ(axis("Vertical"), 0.7f);
}

// The raw range is lopsided: dividing -32768 by 32767 would overshoot to about -1.00003, so the
// two ends need care to land on exactly -1 and 1. Applying the dead zone must keep those ends in
// place.
TEST(GamepadValues, RawAxisValuesReachFullScaleBothWays) {
    EXPECT_FLOAT_EQ(axisValue(32767), 1);
    EXPECT_FLOAT_EQ(axisValue(-32768), -1);
    EXPECT_FLOAT_EQ(axisValue(0), 0);
    EXPECT_FLOAT_EQ(withDeadZone(axisValue(-32768), DesktopInput::kStickDeadZone), -1);
    EXPECT_FLOAT_EQ(withDeadZone(axisValue(32767), DesktopInput::kTriggerDeadZone), 1);
}

// No frame() is called in this test: the switch changes as soon as an event is forwarded, not when
// a frame is latched.
TEST_F(DesktopInputTest, OnScreenControlsFollowTheTouchScreenAndTheToggleKey) {
    EXPECT_TRUE(input.onScreenControls());  // a phone's default, before the desktop looks

    // A desktop without a touch screen hides them, and asking again every frame changes nothing.
    desktop.noteTouchDevices(0, input);
    EXPECT_FALSE(input.onScreenControls());
    send(keyEvent(SDL_KEYDOWN, SDLK_F2));
    EXPECT_TRUE(input.onScreenControls());
    // The device count is noted again after the player has turned the controls on. Only the first
    // look may set the default; otherwise the next call would undo the player's choice.
    desktop.noteTouchDevices(0, input);
    EXPECT_TRUE(input.onScreenControls());
    send(keyEvent(SDL_KEYDOWN, SDLK_F2, true));  // a held key repeating does not flip them
    send(keyEvent(SDL_KEYUP, SDLK_F2));
    EXPECT_TRUE(input.onScreenControls());
    send(keyEvent(SDL_KEYDOWN, SDLK_F2));
    EXPECT_FALSE(input.onScreenControls());

    // The first touch shows them; after that the player's choice stands.
    send(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    EXPECT_TRUE(input.onScreenControls());
    send(keyEvent(SDL_KEYDOWN, SDLK_F2));
    send(finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    // A second finger lands after the player hid the controls by hand. They stay hidden, because
    // only the first touch shows them.
    send(finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f));
    EXPECT_FALSE(input.onScreenControls());

    // A machine with a touch screen shows them from the start.
    Input other;
    DesktopInput touchMachine;
    touchMachine.noteTouchDevices(1, other);
    EXPECT_TRUE(other.onScreenControls());
    EXPECT_TRUE(other.onScreenControls());
    touchMachine.forward(keyEvent(SDL_KEYDOWN, SDLK_F2), other, space);
    // The same rule with a touch screen present: noting the device again must not bring back what
    // F2 has just hidden.
    touchMachine.noteTouchDevices(1, other);
    EXPECT_FALSE(other.onScreenControls());
}

}  // namespace
}  // namespace platform

namespace {

using host::Input;
using host::KeyCode;

TEST(DesktopGamepadMenus, BIsBackAPressesAndTheDpadOrAFarPushedStickMoves) {
    using platform::DesktopInput;
    using platform::GamepadReading;
    Input input;
    DesktopInput desktop;
    // One call is one frame. A reading is the pad's full state and not a change, so any button
    // left out of it counts as released.
    auto read = [&](const GamepadReading& r) {
        desktop.applyGamepad(r, input);
        input.latch();
    };
    GamepadReading r;
    r.east = true;
    read(r);
    EXPECT_TRUE(input.getKeyDown(KeyCode::Escape));
    r = GamepadReading{};
    r.south = true;
    read(r);
    // The south button drives two keys at once, one for menus and one for the handbrake, so a
    // change to either mapping has to leave the other in place.
    EXPECT_TRUE(input.getKeyDown(KeyCode::PadA));
    EXPECT_TRUE(input.getKey(KeyCode::Space));  // still the handbrake too
    r = GamepadReading{};
    r.dpadDown = true;
    read(r);
    EXPECT_TRUE(input.getKeyDown(KeyCode::PadDown));
    read(GamepadReading{});
    EXPECT_TRUE(input.getKeyUp(KeyCode::PadDown));

    // The stick: a small push steers only; a far one moves once and holds until it comes
    // back near the middle, so wobbling at the edge does not step again.
    struct Step {
        float y;
        bool down, up;  // went down, went up this frame
    };
    // A push has one threshold to press and a lower one to let go. After 0.7 presses, 0.5 and 0.65
    // only hold; 0.2 releases, and then 0.7 may press again. The steps place the press point above
    // 0.4 and the release point below 0.5. Positive y is down. The order matters, as each step
    // starts from the state the last one left.
    const Step steps[] = {{0.4f, false, false},  {0.7f, true, false}, {0.5f, false, false},
                          {0.65f, false, false}, {0.2f, false, true}, {0.7f, true, false}};
    for (const Step& s : steps) {
        GamepadReading stick;
        stick.leftY = s.y;
        read(stick);
        EXPECT_EQ(input.getKeyDown(KeyCode::PadDown), s.down) << s.y;
        EXPECT_EQ(input.getKeyUp(KeyCode::PadDown), s.up) << s.y;
        EXPECT_FALSE(input.getKey(KeyCode::PadUp)) << s.y;
    }
    GamepadReading left;
    left.leftX = -0.9f;
    read(left);
    EXPECT_TRUE(input.getKeyDown(KeyCode::PadLeft));
    // With a dead zone of 0.2 the stretched value is -(0.9 - 0.2) / 0.8 = -0.875, just past the
    // bound. Moving through a menu does not take the stick away from steering.
    EXPECT_LT(input.getAxis("Horizontal"), -0.8f);  // and it steers
}

}  // namespace
