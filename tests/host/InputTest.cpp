/*
 * Checks that input arriving at any moment becomes a steady picture for one frame. Keys, mouse
 * motion, touches and text are fed in first, and latch() then publishes them, so code asking
 * during a frame sees the same answer throughout. Changes that come too quickly for one frame are
 * spread over the next ones instead of being lost. Most tests are tables of feed, latch and
 * compare steps. Held axes are the exception, as they take effect without a latch. Key lookup by
 * name or number is tested separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/Input.h"
#include "host/World.h"

namespace {

using host::Input;
using host::KeyCode;
using host::TouchPhase;

// One frame of a key's life: what is done to it before the frame, and what the frame sees.
struct KeyStep {
    const char* actions;  // 'p' press, 'r' release, 'a' release all keys, in order
    // What getKey, getKeyDown and getKeyUp answer for the frame that follows the actions.
    bool held, down, up;
};

struct KeyCase {
    const char* name;
    std::vector<KeyStep> frames;
};

// Each latch shows at most one change of a key, and the others wait their turn. Press, release,
// press before one frame is seen as down, then up, then down over three frames, so even a very
// short press is noticed. Repeated presses of a held key add nothing to the queue.
TEST(InputTest, KeyChangesShowInTheFrameAfterThemAndAtMostOncePerFrame) {
    const std::vector<KeyCase> cases = {
        {"press, hold, release",
         {{"p", true, true, false},
          {"", true, false, false},
          {"r", false, false, true},
          {"", false, false, false}}},
        {"press and release between two frames",
         {{"pr", true, true, false}, {"", false, false, true}, {"", false, false, false}}},
        {"release and press again between two frames",
         {{"p", true, true, false},
          {"rp", false, false, true},
          {"", true, true, false},
          {"", true, false, false}}},
        {"press, release, press between two frames",
         {{"prp", true, true, false}, {"", false, false, true}, {"", true, true, false}}},
        {"auto-repeat presses count once", {{"ppp", true, true, false}, {"p", true, false, false}}},
        {"releasing a key that is up does nothing", {{"r", false, false, false}, {"", false, false, false}}},
        {"release all keys", {{"p", true, true, false}, {"a", false, false, true}}},
        {"release all keys also ends a pending press", {{"pa", true, true, false}, {"", false, false, true}}},
    };
    for (const KeyCase& c : cases) {
        Input in;
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            const KeyStep& s = c.frames[f];
            for (const char* a = s.actions; *a; ++a) {
                if (*a == 'p') in.pressKey(KeyCode::Space);
                if (*a == 'r') in.releaseKey(KeyCode::Space);
                if (*a == 'a') in.releaseAllKeys();
            }
            // Nothing shows before the frame begins.
            if (f > 0) {
                // The new actions are already fed in, but until latch() the answer must still be
                // that of the previous frame.
                EXPECT_EQ(in.getKey(KeyCode::Space), c.frames[f - 1].held) << c.name << " frame " << f;
            }
            in.latch();
            EXPECT_EQ(in.getKey(KeyCode::Space), s.held) << c.name << " frame " << f;
            EXPECT_EQ(in.getKeyDown(KeyCode::Space), s.down) << c.name << " frame " << f;
            EXPECT_EQ(in.getKeyUp(KeyCode::Space), s.up) << c.name << " frame " << f;
            // A key that was not touched must stay up, including when all keys are released.
            EXPECT_FALSE(in.getKey(KeyCode::Return)) << c.name;
        }
    }
}

TEST(InputTest, LatchesOncePerWorldFrameWhoeverAsks) {
    host::World world;
    Input in;
    world.addSystem(&in);
    in.pressKey(KeyCode::A);
    world.frame(1 / 60.f);
    // The UI system asks again in the same frame: the frame's "went down" must survive.
    in.beginFrame(world);
    EXPECT_TRUE(in.getKeyDown(KeyCode::A));
    world.frame(1 / 60.f);
    EXPECT_TRUE(in.getKey(KeyCode::A));
    EXPECT_FALSE(in.getKeyDown(KeyCode::A));
}

// Opposite keys cancel to 0, and two keys for the same direction still give 1, not 2. A held value
// replaces what the keys say until it is released.
TEST(InputTest, HorizontalAndVerticalFollowArrowsAndWasdUnlessHeld) {
    struct Case {
        std::vector<KeyCode> keys;
        float horizontal, vertical;
    };
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::A}, -1, 0},
        {{KeyCode::LeftArrow, KeyCode::RightArrow}, 0, 0},
        {{KeyCode::D, KeyCode::LeftArrow}, 0, 0},
        {{KeyCode::D, KeyCode::RightArrow}, 1, 0},
        {{KeyCode::W}, 0, 1},
        {{KeyCode::DownArrow, KeyCode::S, KeyCode::A}, -1, -1},
        {{KeyCode::UpArrow, KeyCode::S}, 0, 0},
    };
    for (const Case& c : cases) {
        Input in;
        for (KeyCode k : c.keys) in.pressKey(k);
        in.latch();
        EXPECT_EQ(in.getAxis("Horizontal"), c.horizontal) << c.keys.size();
        EXPECT_EQ(in.getAxis("Vertical"), c.vertical) << c.keys.size();
    }

    Input in;
    in.pressKey(KeyCode::RightArrow);
    in.holdAxis("Horizontal", 0.25f);
    in.latch();
    EXPECT_EQ(in.getAxis("Horizontal"), 0.25f);
    in.latch();
    EXPECT_EQ(in.getAxis("Horizontal"), 0.25f) << "a held axis stays until changed";
    in.releaseAxis("Horizontal");
    // No latch has run since the release: the axis falls straight back to the right arrow, which
    // is still pressed.
    EXPECT_EQ(in.getAxis("Horizontal"), 1);
    in.holdAxis("Throttle", 0.5f);
    // An axis without keys of its own takes a held value at once, and one that was not held reads
    // 0.
    EXPECT_EQ(in.getAxis("Throttle"), 0.5f);
    EXPECT_EQ(in.getAxis("Brake"), 0);
}

TEST(InputTest, MouseAxesReportEachFramesMotion) {
    Input in;
    in.addMouseMotion(3, -1);
    in.addMouseMotion(1, 5);
    in.addScroll(0.5f);
    // Only the unusable half of the motion is dropped. X stays at 3 + 1 = 4, while Y still gains 1
    // and becomes -1 + 5 + 1 = 5.
    in.addMouseMotion(NAN, 1);
    in.latch();
    EXPECT_EQ(in.getAxis("Mouse X"), 4);
    EXPECT_EQ(in.getAxis("Mouse Y"), 5);
    EXPECT_EQ(in.getAxis("Mouse ScrollWheel"), 0.5f);
    // Motion belongs to one frame, so a latch without new motion brings the axes back to 0.
    in.latch();
    EXPECT_EQ(in.getAxis("Mouse X"), 0);
    EXPECT_EQ(in.getAxis("Mouse ScrollWheel"), 0);
    in.holdAxis("Mouse X", -2);
    in.addMouseMotion(10, 0);
    in.latch();
    EXPECT_EQ(in.getAxis("Mouse X"), -2);
}

// Writes each touch as id:phase@x,y/dx,dy with a space between touches, so one string compares
// their order, phase, position and delta together. No touches give an empty string.
std::string describeTouches(const Input& in) {
    std::ostringstream out;
    for (int i = 0; i < in.touchCount(); ++i) {
        const host::Touch& t = in.touch(i);
        out << (i ? " " : "") << t.id << ":" << host::touchPhaseName(t.phase) << "@" << t.position.x << ","
            << t.position.y << "/" << t.delta.x << "," << t.delta.y;
    }
    return out.str();
}

TEST(InputTest, TouchesGoThroughTheirPhasesFrameByFrame) {
    struct Frame {
        std::function<void(Input&)> feed;
        const char* expected;
    };
    const std::vector<Frame> frames = {
        {[](Input& in) { in.touchDown(1, 10, 20); }, "1:Began@10,20/0,0"},
        {[](Input&) {}, "1:Stationary@10,20/0,0"},
        {[](Input& in) {
             in.touchMove(1, 15, 20);
             // Several moves before a frame merge into one. The delta runs from the position of
             // the last frame, 10,20, to the newest, 18,25, which gives 8,5.
             in.touchMove(1, 18, 25);
             in.touchMove(7, 1, 1);  // unknown finger
         },
         "1:Moved@18,25/8,5"},
        {[](Input& in) {
             in.touchDown(2, 100, 100);
             in.touchUp(1, 20, 25);
         },
         "1:Ended@20,25/2,0 2:Began@100,100/0,0"},
        {[](Input&) {}, "2:Stationary@100,100/0,0"},
        {[](Input& in) {
             // The same id lifts and goes down again before the frame: ended first.
             in.touchUp(2, 100, 100);
             // One id cannot show two phases in a frame, so this new touch is kept back and begins
             // in the next frame.
             in.touchDown(2, 50, 60);
         },
         "2:Ended@100,100/0,0"},
        {[](Input&) {}, "2:Began@50,60/0,0"},
        {[](Input& in) {
             // A quick tap between two frames: down for one frame, ended in the next.
             in.touchDown(3, 5, 5);
             in.touchMove(3, 6, 5);
             // The lift waits one frame so that the tap is seen as Began at 6,5. It then ends at
             // 7,5 with a delta of 1,0.
             in.touchUp(3, 7, 5);
         },
         "2:Stationary@50,60/0,0 3:Began@6,5/0,0"},
        {[](Input&) {}, "2:Stationary@50,60/0,0 3:Ended@7,5/1,0"},
        {[](Input& in) { in.cancelAllTouches(); }, "2:Ended@50,60/0,0"},
        {[](Input&) {}, ""},
    };
    Input in;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        frames[f].feed(in);
        in.latch();
        EXPECT_EQ(describeTouches(in), frames[f].expected) << "frame " << f;
    }
    EXPECT_EQ(in.findTouch(2), nullptr);
    // No touch has this index any more. The call still returns a touch, in the Ended phase, so
    // nobody takes it for an active finger.
    EXPECT_EQ(in.touch(5).phase, TouchPhase::Ended);
}

// Case and spaces in names do not matter. A single digit means the key with that digit, so "1" is
// Alpha1, while longer numbers are key codes, as with "32" for Space. Unknown codes and a number
// too long for an integer are refused.
TEST(InputTest, KeysAreFoundByNameOrNumber) {
    struct Case {
        const char* text;
        bool ok;
        KeyCode key;
    };
    const std::vector<Case> cases = {
        {"a", true, KeyCode::A},
        {"Z", true, KeyCode::Z},
        {"space", true, KeyCode::Space},
        {"Left Shift", true, KeyCode::LeftShift},
        {"RightControl", true, KeyCode::RightControl},
        {"left ctrl", true, KeyCode::LeftControl},
        {"UpArrow", true, KeyCode::UpArrow},
        {"up", true, KeyCode::UpArrow},
        {"f12", true, KeyCode::F12},
        {"Escape", true, KeyCode::Escape},
        {"enter", true, KeyCode::Return},
        {"1", true, KeyCode::Alpha1},
        {"Alpha0", true, KeyCode::Alpha0},
        {"32", true, KeyCode::Space},
        {"97", true, KeyCode::A},
        {"122", true, KeyCode::Z},
        {"48", true, KeyCode::Alpha0},
        {"127", true, KeyCode::Delete},
        {"276", true, KeyCode::LeftArrow},
        {"293", true, KeyCode::F12},
        {"308", true, KeyCode::LeftAlt},
        {"323", true, KeyCode::Mouse0},
        {"", false, KeyCode::None},
        {"AA", false, KeyCode::None},
        {"F13", false, KeyCode::None},
        {"Alpha10", false, KeyCode::None},
        {"999", false, KeyCode::None},
        {"99999999999999999999", false, KeyCode::None},
    };
    for (const Case& c : cases) {
        KeyCode k = KeyCode::None;
        EXPECT_EQ(host::keyFromName(c.text, k), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(k, c.key) << c.text;
        }
    }
    EXPECT_EQ(host::keyName(KeyCode::Alpha1), "Alpha1");
    EXPECT_EQ(host::keyName(KeyCode::LeftShift), "LeftShift");
}

TEST(InputTest, KeyCodeFieldsTakeNamesAndNumbers) {
    using Traits = host::FieldTraits<KeyCode>;
    using host::Value;
    KeyCode k = KeyCode::None;
    std::string err;
    EXPECT_TRUE(Traits::set(k, Value::ofString("w"), err));
    EXPECT_EQ(k, KeyCode::W);
    EXPECT_TRUE(Traits::set(k, Value::ofInt(274), err));
    EXPECT_EQ(k, KeyCode::DownArrow);
    // A number is accepted only if a key has it; 1000 has none, so k must keep the DownArrow set
    // before.
    EXPECT_FALSE(Traits::set(k, Value::ofInt(1000), err));
    EXPECT_FALSE(Traits::set(k, Value::ofString("hyperspace"), err));
    EXPECT_FALSE(Traits::set(k, Value::ofBool(true), err));
    EXPECT_EQ(k, KeyCode::DownArrow) << "a failed set leaves the field alone";
    EXPECT_EQ(Traits::type().kind, host::FieldKind::Enum);
    EXPECT_EQ(*Traits::type().enumInfo->nameOf(static_cast<int>(KeyCode::A)), "A");
}

TEST(InputTest, TypedTextBelongsToOneFrame) {
    Input in;
    in.typeText("h");
    // One character of two bytes. It must be joined to the text before it unchanged and in order.
    in.typeText("\xC3\xA9");
    EXPECT_EQ(in.inputString(), "");
    in.latch();
    EXPECT_EQ(in.inputString(), "h\xC3\xA9");
    in.latch();
    EXPECT_EQ(in.inputString(), "");
    // Text beyond the limit for one frame is cut off. The limit counts bytes, and exactly that
    // many remain of the 100 too many typed here.
    in.typeText(std::string(Input::kMaxTypedBytesPerFrame + 100, 'x'));
    in.latch();
    EXPECT_EQ(in.inputString().size(), Input::kMaxTypedBytesPerFrame);
}

}  // namespace
