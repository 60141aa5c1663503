/*
 * Checks how a screen size becomes canvas units and how anchored rectangles are placed in them,
 * with y running up from the bottom. An Input added to the world supplies the screen size; the
 * canvas derives its scale and size from it, and child rectangles follow from their parents. Tests
 * without an Input get the 1920 by 1080 reference size. Expected rectangles are written as
 * formulas of canvas width and height where one layout is tried on several screens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/Input.h"
#include "host/Registry.h"
#include "host/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiRegistration.h"
#include "host/ui/UiSystem.h"

namespace {

using namespace host;

// The tolerance covers expected canvas sizes that are rounded to two decimals, such as 2146.63.
void expectRect(const UiRect& got, const UiRect& want, const std::string& what) {
    const float eps = 0.05f;
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.width, want.width, eps) << what;
    EXPECT_NEAR(got.height, want.height, eps) << what;
}

TEST(CanvasTest, ScalesSoTheReferenceFitsBlendingWidthAndHeight) {
    struct Case {
        int width, height;
        float match;
        float scale, canvasWidth, canvasHeight;
    };
    // The blend is a geometric one. For 2048x1536 the width ratio is 2048 / 1920 = 1.0667 and the
    // height ratio 1536 / 1080 = 1.4222; half-way gives the root of their product, 1.2317, where a
    // plain average would give 1.2444. The canvas size is the screen divided by the scale: 2048 /
    // 1.2317 is about 1662.8.
    const std::vector<Case> cases = {
        {1920, 1080, 0.5f, 1, 1920, 1080},
        {3840, 2160, 0.0f, 2, 1920, 1080},
        {960, 540, 1.0f, 0.5f, 1920, 1080},
        // A 4:3 tablet: width alone, height alone, and half-way in proportion.
        {2048, 1536, 0.0f, 1.0666667f, 1920, 1440},
        {2048, 1536, 1.0f, 1.4222222f, 1440, 1080},
        {2048, 1536, 0.5f, 1.2316806f, 1662.77f, 1247.08f},
        // A long phone: twice as wide relative to its height.
        {2400, 1080, 0.5f, 1.1180340f, 2146.63f, 965.98f},
        {2400, 1080, 7.0f, 1, 2400, 1080},  // match beyond 1 counts as 1
    };
    World world;
    Input input;
    world.addSystem(&input);
    auto* canvas = world.createObject("Canvas")->add<Canvas>();
    for (const Case& c : cases) {
        // One canvas serves all cases, so its scale and size must follow each new screen size and
        // match without a further call.
        input.setScreenSize(c.width, c.height);
        canvas->match = c.match;
        const std::string what =
            std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << what;
        EXPECT_NEAR(canvas->size().x, c.canvasWidth, 0.05f) << what;
        EXPECT_NEAR(canvas->size().y, c.canvasHeight, 0.05f) << what;
    }
}

TEST(CanvasTest, ConvertsBetweenScreenPixelsAndCanvasSpace) {
    World world;
    Input input;
    world.addSystem(&input);
    UiSystem ui(world, input);
    world.addSystem(&ui);
    auto* canvas = world.createObject("Canvas")->add<Canvas>();
    // Twice the reference in both directions, so the scale is 2 and the canvas stays 1920 by 1080.
    // Screen point (400, 200) becomes x = 400 / 2 = 200 and y = 1080 - 200 / 2 = 980.
    input.setScreenSize(3840, 2160);

    // Screen y runs down from the top, canvas y up from the bottom.
    EXPECT_TRUE(approxEqual(canvas->screenToCanvas({0, 0, 0}), {0, 1080, 0}));
    EXPECT_TRUE(approxEqual(canvas->screenToCanvas({3840, 2160, 0}), {1920, 0, 0}));
    EXPECT_TRUE(approxEqual(canvas->screenToCanvas({400, 200, 0}), {200, 980, 0}));
    EXPECT_TRUE(approxEqual(canvas->canvasToScreen({200, 980, 0}), {400, 200, 0}));
    // Scripts give points in reference pixels from the top-left corner.
    EXPECT_TRUE(approxEqual(ui.referenceToScreen({100, 50, 0}), {200, 100, 0}));
    // No scaling here, only the flip of y: 1080 - 50 = 1030.
    EXPECT_TRUE(approxEqual(canvas->fromTopLeft({100, 50, 0}), {100, 1030, 0}));
}

// The same layout on the reference screen and on a long phone screen.
TEST(RectTransformTest, AnchorsPivotAndStretchFollowTheScreen) {
    World world;
    Input input;
    world.addSystem(&input);
    UiSystem ui(world, input);
    world.addSystem(&ui);
    Object* canvasObject = world.createObject("Canvas");
    canvasObject->add<Canvas>();

    // Position places the pivot relative to the anchor. Size is the full size where the anchors
    // coincide, but on a stretched axis it is added to the parent's extent, so -40 means 40 units
    // less.
    auto make = [&](const std::string& name, Object* parent, AnchorPreset anchor, Vec3 pivot, Vec3 size,
                    Vec3 position) {
        Object* o = world.createObject(name, parent);
        auto* rt = o->add<RectTransform>();
        rt->setAnchor(anchor);
        rt->pivot = pivot;
        rt->size = size;
        rt->position = position;
        o->add<Image>();
        return o;
    };
    // The pivot is the top-right corner, 20 in and 10 down from the canvas corner, so the left
    // edge is w - 20 - 200 = w - 220 and the bottom is h - 10 - 100 = h - 110.
    Object* topRight =
        make("TopRight", canvasObject, AnchorPreset::TopRight, {1, 1, 0}, {200, 100, 0}, {-20, -10, 0});
    // The central pivot shares the missing 40 units equally, 20 on each side.
    Object* inset = make("Inset", canvasObject, AnchorPreset::Stretch, {0.5f, 0.5f, 0}, {-40, -40, 0}, {});
    Object* bar = make("Bar", canvasObject, AnchorPreset::StretchTop, {0.5f, 1, 0}, {0, 120, 0}, {});
    Object* filler = world.createObject("Filler", inset);  // no RectTransform: fills its parent
    filler->add<Image>();
    // Measured from the filler, which starts at (20, 20), so the corner lands at (30, 30).
    Object* corner = make("Corner", filler, AnchorPreset::BottomLeft, {0, 0, 0}, {50, 50, 0}, {10, 10, 0});
    Object* middle =
        make("Middle", canvasObject, AnchorPreset::Center, {0.5f, 0.5f, 0}, {100, 100, 0}, {0, 200, 0});
    Object* side = make("Side", canvasObject, AnchorPreset::Left, {0, 0.5f, 0}, {300, 60, 0}, {40, 0, 0});
    // Stretches within the bar, not the canvas: 120 - 20 = 100 high, with 10 free at each end, so
    // it starts at h - 120 + 10 = h - 110.
    Object* column =
        make("Column", bar, AnchorPreset::StretchVertical, {0.5f, 0.5f, 0}, {80, -20, 0}, {0, 0, 0});

    struct Screen {
        int width, height;
        float w, h;  // canvas size on that screen
    };
    // The tree is built once and only the screen changes. The second canvas differs from the
    // reference in both directions, so a rectangle worked out from fixed reference sizes would
    // fail there.
    for (const Screen& s : {Screen{1920, 1080, 1920, 1080}, Screen{2400, 1080, 2146.63f, 965.98f}}) {
        input.setScreenSize(s.width, s.height);
        const float w = s.w, h = s.h;
        const std::string on = " on " + std::to_string(s.width) + "x" + std::to_string(s.height);
        expectRect(uiRectOf(*topRight), {w - 220, h - 110, 200, 100}, "top-right" + on);
        expectRect(uiRectOf(*inset), {20, 20, w - 40, h - 40}, "stretched with a margin" + on);
        expectRect(uiRectOf(*bar), {0, h - 120, w, 120}, "bar along the top" + on);
        expectRect(uiRectOf(*filler), {20, 20, w - 40, h - 40}, "fills its parent" + on);
        expectRect(uiRectOf(*corner), {30, 30, 50, 50}, "corner of a filler" + on);
        expectRect(uiRectOf(*middle), {w / 2 - 50, h / 2 + 150, 100, 100}, "centre" + on);
        expectRect(uiRectOf(*side), {40, h / 2 - 30, 300, 60}, "left edge, pivot on its left" + on);
        expectRect(uiRectOf(*column), {w / 2 - 40, h - 110, 80, 100}, "column in the bar" + on);

        // The UI system lays out top-down in one pass; it must agree with the per-object path.
        for (const UiItem& item : ui.items())
            expectRect(item.rect, uiRectOf(item.component->object()), item.component->describe() + on);
    }
}

TEST(RectTransformTest, OffsetsAreTheCornersAndKeepEachOther) {
    World world;
    Object* canvasObject = world.createObject("Canvas");
    canvasObject->add<Canvas>();
    auto* rt = world.createObject("Panel", canvasObject)->add<RectTransform>();
    rt->setAnchor(AnchorPreset::Stretch);
    // An off-centre pivot with unequal parts makes a missing or swapped pivot term visible when
    // offsets are turned into size and position.
    rt->pivot = Vec3(0.25f, 0.75f, 0);
    rt->setOffsetMin({10, 20, 0});
    rt->setOffsetMax({-30, -40, 0});
    // The corners are (10, 20) and (1920 - 30, 1080 - 40), which gives a width of 1880 and a
    // height of 1020.
    expectRect(rt->rect(), {10, 20, 1920 - 40, 1080 - 60}, "stretched by offsets");
    EXPECT_TRUE(approxEqual(rt->offsetMin(), {10, 20, 0}));
    EXPECT_TRUE(approxEqual(rt->offsetMax(), {-30, -40, 0}));
    rt->setOffsetMin({0, 0, 0});
    EXPECT_TRUE(approxEqual(rt->offsetMax(), {-30, -40, 0})) << "moving one corner leaves the other";
}

TEST(RectTransformTest, SceneFieldsByNameGiveTheSameLayout) {
    Registry registry;
    registerUi(registry);
    World world(&registry);
    Object* canvasObject = world.createObject("Canvas");
    canvasObject->add<Canvas>();
    const ClassInfo* info = registry.find("RectTransform");
    ASSERT_NE(info, nullptr);

    auto* rt = world.createObject("Price", canvasObject)->add<RectTransform>();
    // Sends x as an integer and y as a float, so a vector field must accept both kinds of number
    // in one list.
    auto pair = [](double x, double y) {
        return Value::ofList({Value::ofInt(static_cast<std::int64_t>(x)), Value::ofFloat(y)});
    };
    // What the loader does with "rect": {"anchor": "top-right", "pivot": [1, 1], ...}.
    const std::vector<std::pair<std::string, Value>> rect = {
        {"anchor", Value::ofString("top-right")},
        {"pivot", pair(1, 1)},
        {"size", pair(200, 100)},
        {"position", pair(-20, -10.5)},
    };
    for (auto& [name, value] : rect) {
        const FieldInfo* f = info->field(name);
        ASSERT_NE(f, nullptr) << name;
        std::string err;
        EXPECT_TRUE(f->set(*rt, value, err)) << name << ": " << err;
    }
    // The half unit in the position carries through: 1080 - 10.5 - 100 = 969.5 for the bottom
    // edge.
    expectRect(rt->rect(), {1920 - 220, 1080 - 110.5f, 200, 100}, "from scene fields");
    // Reading the field gives the preset's number, although it was set by name.
    EXPECT_EQ(info->field("anchor")->get(*rt).i, static_cast<int>(AnchorPreset::TopRight));

    std::string err;
    EXPECT_FALSE(info->field("anchor")->set(*rt, Value::ofString("upper-middle"), err));
    EXPECT_TRUE(approxEqual(rt->anchorMin, {1, 1, 0})) << "a bad preset name changes nothing";
    // Moving one anchor by hand leaves a pair that is no longer the top-right preset, so the
    // preset reads as Custom.
    EXPECT_TRUE(info->field("anchorMin")->set(*rt, pair(0.2, 0.3), err));
    EXPECT_EQ(rt->anchor(), AnchorPreset::Custom);
    // Naming a preset again replaces both anchors, including the one set by hand.
    EXPECT_TRUE(info->field("anchor")->set(*rt, Value::ofString("stretch-horizontal"), err));
    EXPECT_TRUE(approxEqual(rt->anchorMin, {0, 0.5f, 0}));
    EXPECT_TRUE(approxEqual(rt->anchorMax, {1, 0.5f, 0}));
}

}  // namespace
