// The UI as drawn: where controls appear at any window size is where touches find them,
// controls show their pressed and disabled states, texts leave glyphs where they are laid
// out, and open lists and carets are drawn.
#include "Stage.h"

#include <cmath>

#include "host/Object.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Label.h"
#include "host/ui/UiSystem.h"

namespace rendertest {
namespace {

// A canvas at the usual reference size; `children` are its objects.
std::string canvas(const std::string& children) {
    return R"({ "objects": [
      { "name": "Camera", "tag": "MainCamera",
        "components": [ { "type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1] } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas", "reference": [1920, 1080] } ],
        "children": [ )" +
           children + "] } ] }";
}

bool isMagenta(Picture::Pixel p) {
    return p.r > 150 && p.b > 150 && p.g < 60;
}

// The rectangle the UI model lays the object out in, as screen pixels (y from the top).
Box screenBoxOf(const Stage& s, const std::string& path) {
    const host::Object* o = s.engine->world.find(path);
    const host::UiRect r = host::uiRectOf(*o);
    const host::Canvas* c = s.engine->world.findFirst<host::Canvas>();
    const host::Vec3 a = c->canvasToScreen({r.x, r.y, 0}), b = c->canvasToScreen({r.x + r.width, r.y + r.height, 0});
    return {static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(b.y)), static_cast<int>(std::lround(b.x)) - 1,
            static_cast<int>(std::lround(a.y)) - 1};
}

class UiPicture : public GlTest {};

TEST_F(UiPicture, ButtonIsDrawnWhereTouchesFindItAtAnySize) {
    const std::string scene = canvas(R"(
        { "name": "Go", "rect": { "anchor": "bottom-right", "size": [300, 150], "position": [-250, 150] },
          "components": [ { "type": "Image", "color": "#ff00ff" }, { "type": "Button" } ] })");
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{1280, 720}, Size{540, 960}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Stage s(size.width, size.height);
        ASSERT_TRUE(s.loadText(scene));
        const Picture p = s.draw();
        const Box drawn = boxOf(p, isMagenta);
        ASSERT_FALSE(drawn.empty());
        const Box laidOut = screenBoxOf(s, "Canvas/Go");
        EXPECT_NEAR(drawn.x0, laidOut.x0, 1);
        EXPECT_NEAR(drawn.x1, laidOut.x1, 1);
        EXPECT_NEAR(drawn.y0, laidOut.y0, 1);
        EXPECT_NEAR(drawn.y1, laidOut.y1, 1);

        const host::UiSystem& ui = *s.engine->ui;
        auto* button = s.engine->world.find("Canvas/Go")->get<host::Button>();
        auto at = [&](int x, int y) { return ui.widgetAtScreen({static_cast<float>(x), static_cast<float>(y), 0}); };
        EXPECT_EQ(at(drawn.centreX(), drawn.centreY()), button);
        EXPECT_EQ(at(drawn.x0 + 2, drawn.y0 + 2), button);
        EXPECT_EQ(at(drawn.x1 - 2, drawn.y1 - 2), button);
        EXPECT_EQ(at(drawn.x0 - 3, drawn.centreY()), nullptr);
        EXPECT_EQ(at(drawn.centreX(), drawn.y0 - 3), nullptr);
        EXPECT_EQ(at(drawn.centreX(), drawn.y1 + 3), nullptr);
    }
}

TEST_F(UiPicture, ButtonsLookPressedAndDisabled) {
    struct Case {
        const char* name;
        const char* image;  // the Image component of the button
        bool press;
        bool disabled;
        int minRed, maxRed;  // red channel in the middle of the button
        bool magenta;        // still the image's own hue
    };
    const Case cases[] = {
        {"normal", R"({ "type": "Image", "color": "#ff00ff" })", false, false, 240, 255, true},
        {"pressed", R"({ "type": "Image", "color": "#ff00ff" })", true, false, 150, 220, true},
        {"disabled", R"({ "type": "Image", "color": "#ff00ff" })", false, true, 60, 140, true},
        // Without a colour or picture of its own the button gets the dark default plate, on
        // which its white label reads.
        {"plain", R"({ "type": "Image" })", false, false, 0, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s(640, 360);
        ASSERT_TRUE(s.loadText(canvas(R"(
            { "name": "B", "rect": { "anchor": "center", "size": [600, 300] },
              "components": [ )" + std::string(c.image) +
                                      R"(, { "type": "Button" } ] })")));
        auto* button = s.engine->world.find("Canvas/B")->get<host::Button>();
        if (c.disabled) button->setInteractable(false);
        if (c.press) s.engine->input->touchDown(1, 320, 180);
        const Picture p = s.draw();
        EXPECT_EQ(button->isPressed(), c.press);
        const Picture::Pixel mid = p.at(320, 180);
        EXPECT_GE(mid.r, c.minRed);
        EXPECT_LE(mid.r, c.maxRed);
        EXPECT_EQ(isMagenta(mid) || (mid.r > 50 && mid.g < 20 && mid.b == mid.r), c.magenta)
            << mid.r << "," << mid.g << "," << mid.b;
    }
}

TEST_F(UiPicture, ATurnedImageTurnsAboutItsCentre) {
    // A bar 100 wide and 400 tall turned a quarter lies 400 wide and 100 tall on the same
    // centre (the on-screen steering wheel's picture turns this way).
    Stage s(1280, 720);
    ASSERT_TRUE(s.loadText(canvas(R"(
        { "name": "Bar", "rect": { "anchor": "center", "size": [100, 400], "position": [-400, 0] },
          "components": [ { "type": "Image", "color": "#ff00ff", "rotation": 90 } ] })")));
    Picture p = s.draw();
    Box bar = boxOf(p, isMagenta);
    const Box laidOut = screenBoxOf(s, "Canvas/Bar");
    EXPECT_NEAR(bar.x1 - bar.x0, laidOut.y1 - laidOut.y0, 2);
    EXPECT_NEAR(bar.y1 - bar.y0, laidOut.x1 - laidOut.x0, 2);
    EXPECT_NEAR(bar.centreX(), laidOut.centreX(), 1);
    EXPECT_NEAR(bar.centreY(), laidOut.centreY(), 1);

    // Turned 30 degrees it turns counter-clockwise: its top end leans to the left.
    s.engine->world.find("Canvas/Bar")->get<host::Image>()->rotation = 30;
    p = s.draw();
    bar = boxOf(p, isMagenta);
    ASSERT_FALSE(bar.empty());
    long sum = 0, count = 0;
    for (int y = bar.y0; y < bar.y0 + (bar.y1 - bar.y0) / 4; ++y)
        for (int x = bar.x0; x <= bar.x1; ++x)
            if (isMagenta(p.at(x, y))) sum += x, ++count;
    ASSERT_GT(count, 0);
    EXPECT_LT(sum / count, laidOut.centreX() - 20);
}

TEST_F(UiPicture, LabelInkLiesInItsRectangleByItsAlignment) {
    struct Case {
        const char* alignment;
        bool left, top;  // where the ink's middle is in the rectangle
    };
    const Case cases[] = {{"UpperLeft", true, true}, {"LowerRight", false, false}, {"UpperRight", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        Stage s(960, 540);
        ASSERT_TRUE(s.loadText(canvas(R"(
            { "name": "T", "rect": { "anchor": "center", "size": [1200, 600] },
              "components": [ { "type": "Label", "text": "Park", "fontSize": 120, "alignment": ")" +
                                      std::string(c.alignment) + R"(" } ] })")));
        const Picture p = s.draw();
        const Box ink = boxOf(p, [](Picture::Pixel px) { return px.brightness() > 60; });
        ASSERT_FALSE(ink.empty()) << "no glyph pixels";
        const Box rect = screenBoxOf(s, "Canvas/T");
        EXPECT_GE(ink.x0, rect.x0);
        EXPECT_LE(ink.x1, rect.x1);
        EXPECT_GE(ink.y0, rect.y0);
        EXPECT_LE(ink.y1, rect.y1);
        // 120 units on a 1080 canvas drawn 540 high: capitals about 40 pixels tall.
        EXPECT_GT(ink.y1 - ink.y0, 30);
        EXPECT_GT(ink.x1 - ink.x0, 80);
        EXPECT_EQ(ink.centreX() < rect.centreX(), c.left);
        EXPECT_EQ(ink.centreY() < rect.centreY(), c.top);
        // Edges are smoothed: there are part-covered pixels between ink and background.
        const Box soft = boxOf(p, [](Picture::Pixel px) { return px.brightness() > 60 && px.brightness() < 600; });
        EXPECT_FALSE(soft.empty());
    }
}

TEST_F(UiPicture, OpenDropdownListsItsOptionsBelowIt) {
    Stage s(960, 540);
    ASSERT_TRUE(s.loadText(canvas(R"(
        { "name": "Quality", "rect": { "anchor": "center", "size": [500, 100], "position": [0, 300] },
          "components": [ { "type": "Dropdown", "options": ["Low", "Medium", "High"] } ] })")));
    auto* d = s.engine->world.find("Canvas/Quality")->get<host::Dropdown>();
    const host::Canvas* c = s.engine->world.findFirst<host::Canvas>();
    const host::UiRect row = d->optionRect(2);
    const host::Vec3 probe = c->canvasToScreen({row.x + row.width * 0.92f, row.y + row.height * 0.5f, 0});
    const int x = static_cast<int>(probe.x), y = static_cast<int>(probe.y);
    EXPECT_LT(s.draw().at(x, y).brightness(), 100) << "closed: nothing below the control";
    d->open();
    EXPECT_GT(s.draw().at(x, y).brightness(), 600) << "open: the list's light rows";
}

TEST_F(UiPicture, FocusedInputFieldShowsItsCaret) {
    Stage s(960, 540);
    ASSERT_TRUE(s.loadText(canvas(R"(
        { "name": "Name", "rect": { "anchor": "center", "size": [800, 120] },
          "components": [ { "type": "InputField", "text": "Ali" } ] })")));
    auto* field = s.engine->world.find("Canvas/Name")->get<host::InputField>();
    auto brightInField = [&](const Picture& p) {
        const Box r = screenBoxOf(s, "Canvas/Name");
        int n = 0;
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) n += p.at(x, y).brightness() > 600;
        return n;
    };
    const int unfocused = brightInField(s.draw());
    EXPECT_GT(unfocused, 0) << "the text itself";
    field->activate();
    const int focused = brightInField(s.draw());
    EXPECT_GT(focused, unfocused + 20) << "the caret adds a bar of ink";
}

}  // namespace
}  // namespace rendertest
