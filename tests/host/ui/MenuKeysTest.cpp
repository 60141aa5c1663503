// The menus worked with keys and a gamepad: the order the focus steps through, Return and
// the pad's A pressing the focused control, Escape going back one step, and the keys the
// menus act on kept from the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Input.h"
#include "host/Registry.h"
#include "host/World.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Label.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiRegistration.h"
#include "host/ui/UiSystem.h"
#include "platform/render/Painter.h"

namespace {

using namespace host;

class MenuKeys : public ::testing::Test {
protected:
    MenuKeys() {
        registerUi(registry);
        world.addSystem(&input);
        world.addSystem(&ui);
        canvas = world.createObject("Canvas")->add<Canvas>();
    }
    ~MenuKeys() override { world.clearScene(); }

    // An object laid out from the canvas's top-left corner (x right, y down), as a player reads it.
    Object* place(const std::string& name, Object* parent, float x, float y, float w, float h) {
        Object* o = world.createObject(name, parent ? parent : &canvas->object());
        auto* rt = o->add<RectTransform>();
        rt->setAnchor(AnchorPreset::TopLeft);
        rt->pivot = Vec3(0, 1, 0);
        rt->position = Vec3(x, -y, 0);
        rt->size = Vec3(w, h, 0);
        return o;
    }
    // A menu button with its text; clicking it counts in `clicks`.
    Button* button(const std::string& name, const std::string& text, float x, float y,
                   Object* parent = nullptr) {
        Object* o = place(name, parent, x, y, 200, 80);
        o->add<Image>();
        auto* b = o->add<Button>();
        b->clicked.add([this, name] { clicks.push_back(name); });
        Object* t = world.createObject("Text", o);
        t->add<RectTransform>()->setAnchor(AnchorPreset::Stretch);
        t->add<Label>()->text = text;
        return b;
    }
    // A panel whose backing catches touches, over everything drawn before it.
    Object* dialog(const std::string& name, float x, float y, float w, float h) {
        Object* o = place(name, nullptr, x, y, w, h);
        o->add<Image>();
        return o;
    }
    void frame() { world.frame(1 / 60.f); }
    void press(KeyCode key) {
        input.pressKey(key);
        frame();
        input.releaseKey(key);
        frame();
    }
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (Selectable* s : ui.focusOrder()) names.push_back(s->object().name());
        return names;
    }
    std::string focus() {
        Selectable* s = ui.keyFocus();
        return s ? s->object().name() : "none";
    }

    Registry registry;
    World world{&registry};
    Input input;
    UiSystem ui{world, input};
    Canvas* canvas = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(MenuKeys, FocusGoesInReadingOrderOverWhatCanBePressed) {
    // Made out of order: rows top to bottom (a slightly lower button is in the same row),
    // left to right within a row.
    button("Bottom", "Quit", 100, 600);
    button("RightTop", "Shop", 900, 110);
    button("LeftTop", "Play", 100, 100);
    button("Middle", "Garage", 500, 300);
    Button* off = button("Off", "Locked", 500, 400);
    off->setInteractable(false);
    Button* hidden = button("Hidden", "Gone", 900, 400);
    hidden->object().setActive(false);
    // A hold button (a pedal) does nothing on a click: worked by touch alone.
    Object* pedal = place("Pedal", nullptr, 900, 600, 200, 80);
    pedal->add<Button>();
    frame();
    EXPECT_EQ(order(), (std::vector<std::string>{"LeftTop", "RightTop", "Middle", "Bottom"}));

    // A panel over the lower half: what it covers cannot be reached, so it is skipped.
    Object* bar = place("Bar", nullptr, 0, 500, 1920, 300);
    bar->add<Image>();
    frame();
    EXPECT_EQ(order(), (std::vector<std::string>{"LeftTop", "RightTop", "Middle"}));
}

TEST_F(MenuKeys, TabAndTheArrowsStepAndWrapReturnPresses) {
    button("A", "One", 100, 100);
    button("B", "Two", 400, 100);
    button("C", "Three", 100, 300);
    frame();
    EXPECT_EQ(focus(), "none");
    // Nothing focused: Return presses nothing and stays the game's.
    input.pressKey(KeyCode::Return);
    frame();
    EXPECT_TRUE(input.getKeyDown(KeyCode::Return));
    input.releaseKey(KeyCode::Return);
    frame();

    struct Case {
        KeyCode key;
        bool shift;
        const char* focus;
    };
    const Case cases[] = {
        {KeyCode::Tab, false, "A"},       {KeyCode::Tab, false, "B"},        {KeyCode::Tab, false, "C"},
        {KeyCode::Tab, false, "A"},  // wraps round
        {KeyCode::Tab, true, "C"},        {KeyCode::UpArrow, false, "B"},    {KeyCode::LeftArrow, false, "A"},
        {KeyCode::DownArrow, false, "B"}, {KeyCode::RightArrow, false, "C"}, {KeyCode::PadDown, false, "A"},
        {KeyCode::PadUp, false, "C"},     {KeyCode::PadLeft, false, "B"},    {KeyCode::PadRight, false, "C"},
    };
    for (const Case& c : cases) {
        if (c.shift) input.pressKey(KeyCode::LeftShift);
        input.pressKey(c.key);
        frame();
        // The menus took the key: the game does not see it go down.
        EXPECT_FALSE(input.getKeyDown(c.key)) << keyName(c.key);
        input.releaseKey(c.key);
        if (c.shift) input.releaseKey(KeyCode::LeftShift);
        frame();
        EXPECT_EQ(focus(), c.focus) << keyName(c.key) << (c.shift ? " with shift" : "");
    }

    input.pressKey(KeyCode::Return);
    frame();
    EXPECT_FALSE(input.getKeyDown(KeyCode::Return));
    EXPECT_EQ(clicks, (std::vector<std::string>{"C"}));
    input.releaseKey(KeyCode::Return);
    frame();
    press(KeyCode::PadA);
    EXPECT_EQ(clicks, (std::vector<std::string>{"C", "C"}));

    // A touch puts the keys' focus away.
    const Vec3 far = canvas->canvasToScreen(canvas->fromTopLeft(Vec3(1800, 1000, 0)));
    input.touchDown(1, far.x, far.y);
    frame();
    input.touchUp(1, far.x, far.y);
    frame();
    EXPECT_EQ(focus(), "none");
}

TEST_F(MenuKeys, WhileADriverSteersTheArrowsAndThePadAreNotTheMenus) {
    button("A", "One", 100, 100);
    button("B", "Two", 400, 100);
    frame();
    auto drive = [&](KeyCode key) {
        input.pressKey(key);
        frame();
        const bool seen = input.getKeyDown(key);
        input.claimArrows();
        input.releaseKey(key);
        frame();
        input.claimArrows();
        return seen;
    };
    input.claimArrows();
    for (KeyCode key : {KeyCode::DownArrow, KeyCode::RightArrow, KeyCode::PadDown}) {
        EXPECT_TRUE(drive(key)) << keyName(key);
        EXPECT_EQ(focus(), "none") << keyName(key);
    }
    // Tab still works, and Return presses; the pad's A is the handbrake's.
    press(KeyCode::Tab);
    input.claimArrows();
    EXPECT_EQ(focus(), "A");
    drive(KeyCode::PadA);
    EXPECT_TRUE(clicks.empty());
    drive(KeyCode::DownArrow);
    EXPECT_EQ(focus(), "A");
    // Paused, the game stands still: the arrows are the menus' again.
    world.time().setTimeScale(0);
    drive(KeyCode::DownArrow);
    EXPECT_EQ(focus(), "B");
    world.time().setTimeScale(1);
    world.time().holdPlay(this, "panel", true);
    drive(KeyCode::DownArrow);
    EXPECT_EQ(focus(), "A");
    world.time().releasePlay(this);
}

TEST_F(MenuKeys, EscapeClosesTheTopmostPanelThroughItsWayOut) {
    // Which button of a panel Escape clicks, by what the buttons say.
    struct Case {
        std::vector<std::pair<const char*, const char*>> buttons;  // name, label
        const char* clicked;                                       // "" for none
    };
    const Case cases[] = {
        {{{"Play", "Play"}, {"Back", "\u25c0 Back"}}, "Back"},
        {{{"Close", "Close \u2715"}}, "Close"},
        {{{"X", "\u00d7"}}, "X"},
        {{{"Ok", "OK"}, {"Cancel", "CANCEL"}}, "Cancel"},  // the way out before the agreement
        {{{"Buy", "Buy"}, {"Ok", "Got it"}}, "Ok"},
        {{{"Stay", "Stay"}, {"Quit", "Quit"}}, "Stay"},
        {{{"Again", "\u25c0 Again"}, {"Next", "Next \u25b6"}}, ""},  // a previous page is no way out
        {{{"Garage", "Back to the garage"}}, ""},
    };
    for (const Case& c : cases) {
        world.clearScene();
        canvas = world.createObject("Canvas")->add<Canvas>();
        clicks.clear();
        Object* panel = dialog("Panel", 400, 200, 1000, 600);
        float x = 450;
        for (const auto& [name, text] : c.buttons) {
            button(name, text, x, 400, panel);
            x += 300;
        }
        frame();
        input.pressKey(KeyCode::Escape);
        frame();
        const bool taken = !input.getKeyDown(KeyCode::Escape);
        input.releaseKey(KeyCode::Escape);
        frame();
        const std::string label = c.buttons.front().second;
        EXPECT_EQ(clicks, std::string(c.clicked).empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{c.clicked})
            << label;
        // An Escape no panel took is the game's: the scene's own back action.
        EXPECT_EQ(taken, !std::string(c.clicked).empty()) << label;
    }
}

TEST_F(MenuKeys, TheTopmostDialogHoldsTheFocusAndTakesEscapeFirst) {
    button("Back", "Back", 20, 20);
    button("Play", "Play", 400, 20);
    Button* open = button("Open", "Options", 800, 20);
    Object* options = dialog("Options", 600, 300, 800, 500);
    options->setActive(false);
    open->clicked.add([options] { options->setActive(true); });
    Button* done = button("Done", "Done", 650, 600, options);
    done->clicked.add([options] { options->setActive(false); });
    button("Low", "Low", 650, 400, options);
    // A cross that is no step back (a HUD overlay's) is passed over.
    Button* overlay = button("OverlayClose", "\u00d7", 1700, 900);
    overlay->back = Button::BackKey::No;
    frame();
    EXPECT_EQ(ui.backButton(), canvas->object().findPath("Back")->get<Button>());

    press(KeyCode::Tab);
    press(KeyCode::Tab);
    press(KeyCode::Tab);
    ASSERT_EQ(focus(), "Open");
    press(KeyCode::Return);
    ASSERT_TRUE(options->activeSelf());
    // The dialog is the menu now, though the buttons above it stay uncovered.
    EXPECT_EQ(order(), (std::vector<std::string>{"Low", "Done"}));
    EXPECT_EQ(focus(), "Low");
    press(KeyCode::Tab);
    EXPECT_EQ(focus(), "Done");

    press(KeyCode::Escape);
    EXPECT_FALSE(options->activeSelf());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Open", "Done"}));
    // The focus follows back to the screen's first button.
    EXPECT_EQ(focus(), "Back");
    press(KeyCode::Escape);
    EXPECT_EQ(clicks.back(), "Back");
}

TEST_F(MenuKeys, NoMenuKeysWhileAFieldTakesTheTyping) {
    button("A", "Close", 100, 100);
    Object* f = place("Field", nullptr, 100, 400, 400, 60);
    auto* field = f->add<InputField>();
    frame();
    // Tab to the field and Return starts the typing in it.
    press(KeyCode::Tab);
    press(KeyCode::Tab);
    ASSERT_EQ(focus(), "Field");
    press(KeyCode::Return);
    ASSERT_TRUE(field->isFocused());
    // Tab, the arrows and Escape are the field's: Escape only ends the typing.
    press(KeyCode::Tab);
    press(KeyCode::DownArrow);
    EXPECT_EQ(focus(), "Field");
    press(KeyCode::Escape);
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(clicks.empty());
    press(KeyCode::Escape);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

TEST_F(MenuKeys, TheFocusIsDrawnAsARingRoundItsControl) {
    // The canvas at its reference size, painted one output pixel a canvas unit.
    input.setScreenSize(1920, 1080);
    button("A", "One", 100, 100);
    button("B", "Two", 600, 100);
    frame();
    platform::FontLibrary fonts;
    platform::GlyphAtlas atlas;
    platform::Painter painter(fonts, atlas);
    // The ring's bright band: where its vertices lie, in output pixels from the top-left.
    auto ring = [&](float& left, float& right) {
        platform::FlatMesh mesh;
        painter.paintUi(ui, nullptr, 1920, 1080, 0, mesh);
        int n = 0;
        left = 1e9f;
        right = -1e9f;
        for (const platform::FlatVertex& v : mesh.vertices)
            if (v.r == 255 && v.g == 209 && v.b == 31) {
                ++n;
                left = std::min(left, v.x);
                right = std::max(right, v.x);
            }
        return n;
    };
    float left = 0, right = 0;
    EXPECT_EQ(ring(left, right), 0);
    press(KeyCode::Tab);
    press(KeyCode::Tab);
    ASSERT_EQ(focus(), "B");
    ASSERT_GT(ring(left, right), 0);
    // Just outside the focused button (x 600 to 800), not round the other one.
    EXPECT_LT(left, 600);
    EXPECT_GT(left, 570);
    EXPECT_GT(right, 800);
    EXPECT_LT(right, 830);
}

}  // namespace
