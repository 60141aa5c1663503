/*
 * Exercises the UI through a simulated world: controls are laid out on a canvas, touches, keys and
 * text are fed to the input, and the UI reacts when a frame is run. Buttons made by the fixture
 * append their press, release and click to one shared text journal, so a test compares the order
 * and number of events as a single string. Touch points are given in canvas units and converted to
 * screen coordinates on the way in. Other tests bypass the touches and call the UI system or a
 * control's operations directly, to check that scripted use gives the same events.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/Binding.h"
#include "host/Input.h"
#include "host/Registry.h"
#include "host/World.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Label.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/Toggle.h"
#include "host/ui/UiRegistration.h"
#include "host/ui/UiSystem.h"

namespace {

using namespace host;

// A world with input, the UI system and one canvas at the reference size; everything is
// placed by its bottom-left corner in canvas units.
class UiTest : public ::testing::Test {
protected:
    // The UI types are registered before the canvas, the first component, is created. Input is
    // added ahead of the UI system that takes it by reference.
    UiTest() {
        registerUi(registry);
        world.addSystem(&input);
        world.addSystem(&ui);
        canvas = world.createObject("Canvas")->add<Canvas>();
    }
    // Runs before the members are destroyed. The input and the UI system are declared after the
    // world and so die before it; clearing the scene here lets the components go while both still
    // exist.
    ~UiTest() override { world.clearScene(); }

    // Creation order matters: among siblings, a control placed later lies on top. With a parent
    // given, the rectangle is relative to that parent's bottom-left corner, so {50, 50} inside a
    // parent at {800, 100} starts at canvas point {850, 150}.
    Object* place(const std::string& name, Object* parent, UiRect r) {
        // A null parent means the current canvas, so the canvas pointer has to be valid before
        // anything is placed.
        Object* o = world.createObject(name, parent ? parent : &canvas->object());
        auto* rt = o->add<RectTransform>();
        rt->setAnchor(AnchorPreset::BottomLeft);
        // With the pivot at zero, position is the rectangle's own bottom-left corner; another
        // pivot would shift every rectangle in the tests by part of its size.
        rt->pivot = Vec3(0, 0, 0);
        rt->position = Vec3(r.x, r.y, 0);
        rt->size = Vec3(r.width, r.height, 0);
        return o;
    }
    template <class T>
    T* add(const std::string& name, UiRect r, Object* parent = nullptr) {
        return place(name, parent, r)->add<T>();
    }
    // Each event is journalled as "name.event". The lambdas copy the name because they outlive the
    // argument they were made from.
    Button* button(const std::string& name, UiRect r, Object* parent = nullptr) {
        auto* b = add<Button>(name, r, parent);
        b->pressed.add([this, name] { note(name + ".press"); });
        b->released.add([this, name] { note(name + ".release"); });
        b->clicked.add([this, name] { note(name + ".click"); });
        return b;
    }
    // The space goes in front of every entry but the first, so expected strings have no leading or
    // trailing blank.
    void note(const std::string& s) { journal += (journal.empty() ? "" : " ") + s; }

    Vec3 screenOf(Vec3 canvasPoint) const { return canvas->canvasToScreen(canvasPoint); }
    // Queues the touch without running a frame, so a test can put several fingers or events into
    // the same frame.
    void down(int id, Vec3 p) {
        const Vec3 s = screenOf(p);
        input.touchDown(id, s.x, s.y);
    }
    void move(int id, Vec3 p) {
        const Vec3 s = screenOf(p);
        input.touchMove(id, s.x, s.y);
    }
    void up(int id, Vec3 p) {
        const Vec3 s = screenOf(p);
        input.touchUp(id, s.x, s.y);
    }
    // Takes two frames: the press arrives in the first, the release and click in the second.
    void tapAt(int id, Vec3 p) {
        down(id, p);
        frame();
        up(id, p);
        frame();
    }
    void frame() { world.frame(1 / 60.f); }
    // A null component gives an empty name, which lets the tables write "" for a point that hits
    // nothing.
    std::string nameOf(const Component* c) const { return c ? c->object().name() : std::string(); }

    std::string journal;
    // The declaration order is needed: the world takes the registry's address, and the UI system
    // takes references to the world and the input.
    Registry registry;
    World world{&registry};
    Input input;
    UiSystem ui{world, input};
    Canvas* canvas = nullptr;
};

TEST_F(UiTest, TouchesGoToTheTopmostControlThatCanTakeThem) {
    // A second canvas over the first one.
    Object* popupObject = world.createObject("Popup");
    auto* popup = popupObject->add<Canvas>();
    popup->sortOrder = 5;

    // Back spans x 100 to 500 and Front 300 to 700, so x = 150 is on Back alone while x = 400 is
    // on both.
    button("Back", {100, 100, 400, 200});
    button("Front", {300, 100, 400, 200});
    add<Label>("Caption", {300, 100, 400, 200})->text = "labels let touches through";
    button("Parent", {800, 100, 300, 300});
    add<Image>("Icon", {50, 50, 100, 100}, world.find("Canvas/Parent"));  // inside the button
    button("Under", {100, 500, 300, 100});
    button("Disabled", {100, 500, 300, 100})->setInteractable(false);
    button("Under2", {500, 500, 300, 100});
    Button* locked = button("Locked", {500, 500, 300, 100});
    locked->setInteractable(false);
    // The picture sits on the locked button's own object, which makes the difference from Disabled
    // above: that one has nothing to catch the touch.
    locked->object().add<Image>();
    button("Under3", {900, 500, 300, 100});
    button("Ghost", {900, 500, 300, 100})->object().setActive(false);
    button("Under4", {1300, 500, 200, 100});
    button("Off", {1300, 500, 200, 100})->setEnabled(false);
    // Lies wholly beneath the popup's Panel, so it can be hit once the popup canvas is sorted
    // behind.
    button("Covered", {1300, 100, 200, 200});
    button("Top", {0, 800, 400, 200});
    add<Image>("Panel", {1200, 0, 600, 350}, popupObject);
    button("Ok", {1250, 120, 100, 50}, popupObject);
    add<Image>("Clear", {0, 800, 400, 200}, popupObject)->raycastTarget = false;

    // Target is the topmost thing hit, control is what would receive the press. They differ for a
    // picture on a button (Icon, Parent), and control is empty when something blocks the touch
    // without handling it.
    struct Case {
        Vec3 point;
        const char* control;
        const char* target;
    };
    const std::vector<Case> cases = {
        {{150, 150, 0}, "Back", "Back"},
        {{400, 150, 0}, "Front", "Front"},  // later sibling on top; the label does not block
        {{600, 150, 0}, "Front", "Front"},
        {{870, 170, 0}, "Parent", "Icon"},  // a picture on a button goes to the button
        {{820, 120, 0}, "Parent", "Parent"},
        {{200, 550, 0}, "Under", "Under"},     // a bare non-interactable button lets it through
        {{600, 550, 0}, "", "Locked"},         // ...but its picture still catches it
        {{1000, 550, 0}, "Under3", "Under3"},  // hidden
        {{1400, 550, 0}, "Under4", "Under4"},  // switched off
        {{1400, 150, 0}, "", "Panel"},         // the popup canvas's panel blocks
        {{1300, 140, 0}, "Ok", "Ok"},
        {{100, 900, 0}, "Top", "Top"},  // not a raycast target
        {{1800, 1000, 0}, "", ""},
    };
    for (const Case& c : cases) {
        const UiHit hit = ui.raycastScreen(screenOf(c.point));
        EXPECT_EQ(nameOf(hit.control), c.control) << c.point.x << "," << c.point.y;
        EXPECT_EQ(nameOf(hit.target), c.target) << c.point.x << "," << c.point.y;
        // The same query in canvas units, which has to agree with the screen version.
        EXPECT_EQ(nameOf(ui.widgetAt(c.point)), c.control) << c.point.x << "," << c.point.y;
    }

    world.find("Canvas/Front")->setActive(false);
    EXPECT_EQ(nameOf(ui.widgetAt({400, 150, 0})), "Back");

    // Sort order decides between canvases, scene order between equals.
    popup->sortOrder = -1;
    ASSERT_EQ(ui.canvases().size(), 2u);
    // The canvas list runs from back to front, so the lower sort order comes first.
    EXPECT_EQ(ui.canvases()[0], popup);
    EXPECT_EQ(nameOf(ui.widgetAt({1400, 150, 0})), "Covered");
    // This point is inside Ok as well, and x = 1300 is exactly Covered's left edge, which counts
    // as inside.
    EXPECT_EQ(nameOf(ui.widgetAt({1300, 140, 0})), "Covered");
    popup->sortOrder = 0;
    EXPECT_EQ(nameOf(ui.raycastScreen(screenOf({1400, 150, 0})).target), "Panel");
}

// Each case is a small script of steps, replayed on a fresh scene. The journal is compared as a
// whole, so a missing, doubled or late event fails the case, as does one that lands in the wrong
// frame.
TEST_F(UiTest, PressReleaseAndClickArriveExactlyOnceEach) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        const char* expected;  // "|" marks the end of a frame
    };
    // The input is shared by all cases, so every script lifts or cancels the fingers it puts down.
    // A down and up queued before one frame still spread over two: press in the first, release and
    // click in the second.
    const std::vector<Case> cases = {
        {"tap", {"down 1 A", "frame", "up 1 A", "frame"}, "A.press | A.release A.click |"},
        {"tap between two frames", {"down 1 A", "up 1 A", "frame", "frame"}, "A.press | A.release A.click |"},
        {"release outside",
         {"down 1 A", "frame", "move 1 out", "frame", "up 1 out", "frame"},
         "A.press | A.release | |"},
        {"sliding off releases at once, and coming back does not press again",
         {"down 1 A", "frame", "move 1 out", "frame", "move 1 A", "frame", "up 1 A", "frame"},
         "A.press | A.release | | |"},
        {"moving within the button keeps it",
         {"down 1 A", "frame", "move 1 A-edge", "frame", "up 1 A-edge", "frame"},
         "A.press | | A.release A.click |"},
        {"sliding off one held button leaves the other finger's",
         {"down 1 A", "down 2 B", "frame", "move 2 out", "frame", "up 1 A", "up 2 out", "frame"},
         "A.press B.press | B.release | A.release A.click |"},
        {"a cancelled finger releases without a click",
         {"down 1 A", "frame", "cancel 1", "frame", "frame"},
         "A.press | A.release | |"},
        {"cancelling one finger leaves the other's button held",
         {"down 1 A", "down 2 B", "frame", "cancel 2", "frame", "up 1 A", "frame"},
         "A.press B.press | B.release | A.release A.click |"},
        {"cancelled in the frame it went down",
         {"down 1 A", "cancel 1", "frame", "frame"},
         "A.press | A.release |"},
        {"every finger cancelled (focus lost)",
         {"down 1 A", "down 2 B", "frame", "cancel all", "frame", "up 1 A", "up 2 B", "frame"},
         "A.press B.press | A.release B.release | |"},
        {"release over another button", {"down 1 A", "frame", "up 1 B", "frame"}, "A.press | A.release |"},
        {"hidden while pressed",
         {"down 1 A", "frame", "hide A", "up 1 A", "frame", "show A", "frame"},
         "A.press | A.release | |"},
        {"made non-interactable while pressed",
         {"down 1 A", "frame", "lock A", "frame", "up 1 A", "frame"},
         "A.press | A.release | |"},
        {"destroyed while pressed",
         {"down 1 A", "frame", "destroy A", "frame", "up 1 A", "frame"},
         "A.press | A.release | |"},
        {"second finger on a pressed button",
         {"down 1 A", "frame", "down 2 A", "frame", "up 1 A", "frame", "up 2 A", "frame"},
         "A.press | | A.release A.click | |"},
        {"two buttons held at once",
         {"down 1 A", "down 2 B", "frame", "up 2 B", "frame", "up 1 A", "frame"},
         "A.press B.press | B.release B.click | A.release A.click |"},
        {"an old finger does not end a new press",
         {"down 1 A", "frame", "hide A", "show A", "down 2 A", "frame", "up 1 A", "frame", "up 2 A", "frame"},
         "A.press | A.release A.press | | A.release A.click |"},
        {"an old finger does not end a press made by code",
         {"down 1 A", "frame", "hide A", "show A", "press A", "frame", "up 1 A", "frame"},
         "A.press | A.release A.press | |"},
        {"non-interactable from the start", {"lock A", "down 1 A", "frame", "up 1 A", "frame"}, "| |"},
        {"sliding onto a button does not press it",
         {"down 1 out", "frame", "move 1 A", "frame", "up 1 A", "frame"},
         "| | |"},
    };
    for (const Case& c : cases) {
        world.clearScene();
        journal.clear();
        // Clearing the scene destroyed the previous canvas, and the buttons made next are parented
        // to this pointer.
        canvas = world.createObject("Canvas")->add<Canvas>();
        std::map<std::string, Button*> buttons{{"A", button("A", {100, 100, 200, 100})},
                                               {"B", button("B", {400, 100, 200, 100})}};
        // A covers x 100 to 300 and y 100 to 200, so A-edge is just inside its corner, while "out"
        // is on no control.
        const std::map<std::string, Vec3> points{
            {"A", {200, 150, 0}}, {"A-edge", {299, 101, 0}}, {"B", {500, 150, 0}}, {"out", {1000, 800, 0}}};
        for (const std::string& step : c.steps) {
            std::istringstream in(step);
            std::string verb, what;
            int id = 0;
            in >> verb;
            // Only these verbs carry a finger number before the place; for the others the next
            // word is already the button's name.
            if (verb == "down" || verb == "move" || verb == "up") in >> id;
            // Handled apart because its word is either a finger number or "all", not a place or a
            // button.
            if (verb == "cancel") {
                in >> what;
                if (what == "all")
                    input.cancelAllTouches();
                else
                    input.touchCancel(std::stoi(what));
                continue;
            }
            in >> what;
            if (verb == "frame") {
                frame();
                // Written after the frame has run, so events raised by that frame stand before its
                // mark and a silent frame leaves a bare mark.
                note("|");
            } else if (verb == "down") {
                down(id, points.at(what));
            } else if (verb == "move") {
                move(id, points.at(what));
            } else if (verb == "up") {
                up(id, points.at(what));
            } else if (verb == "hide") {
                buttons.at(what)->object().setActive(false);
            } else if (verb == "show") {
                buttons.at(what)->object().setActive(true);
            } else if (verb == "press") {
                // Presses without a finger, so lifting an earlier finger has no claim on this
                // press.
                buttons.at(what)->press();
            } else if (verb == "lock") {
                buttons.at(what)->setInteractable(false);
            } else if (verb == "destroy") {
                // The button pointer in the map must not be used after this; later touch steps go
                // by position instead.
                world.destroy(&buttons.at(what)->object());
            }
        }
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

TEST_F(UiTest, TapAndOperationsActLikeThePlayer) {
    Button* a = button("A", {100, 100, 200, 100});
    // Press, release and click all arrive within the call, with no frame run.
    EXPECT_TRUE(ui.tap(*a));
    EXPECT_EQ(journal, "A.press A.release A.click");

    journal.clear();
    const ClassInfo* info = registry.of(*a);
    ASSERT_NE(info, nullptr);
    // The repeated Press and Release add nothing to the journal, and Release alone does not click:
    // the one click comes from the Click operation.
    info->operation("Press")->call(*a, Value());
    info->operation("Press")->call(*a, Value());
    EXPECT_TRUE(a->isPressed());
    info->operation("Release")->call(*a, Value());
    info->operation("Release")->call(*a, Value());
    info->operation("Click")->call(*a, Value());
    EXPECT_EQ(journal, "A.press A.release A.click") << "a hold-to-act button sees one press and one release";

    journal.clear();
    a->setInteractable(false);
    EXPECT_FALSE(ui.tap(*a));
    // On a non-interactable button direct calls are ignored too, not just touches.
    a->press();
    a->click();
    a->setInteractable(true);
    a->object().setActive(false);
    EXPECT_FALSE(ui.tap(*a));
    EXPECT_EQ(journal, "");

    a->object().setActive(true);
    EXPECT_TRUE(ui.isReachable(*a));
    // Created last, so it lies over A, which makes A unreachable by finger.
    add<Image>("Cover", {0, 0, 500, 500});
    EXPECT_FALSE(ui.isReachable(*a));
    EXPECT_TRUE(ui.tap(*a)) << "tap goes to the control itself, as scripts name it";
}

TEST_F(UiTest, BindingsCallOperationsWithTheControlsValue) {
    Button* a = button("A", {100, 100, 200, 100});
    auto* first = add<Toggle>("First", {400, 100, 50, 50});
    auto* second = add<Toggle>("Second", {500, 100, 50, 50});

    Binding turnOn;
    std::string error;
    ASSERT_TRUE(Binding::resolve(registry, &first->object(), nullptr, "SetOn", turnOn, error)) << error;
    // A fixed argument replaces the control's own value. The second binding leaves this unset and
    // so receives the toggle's state.
    turnOn.hasArgument = true;
    turnOn.argument = Value::ofBool(true);
    a->onClick.push_back(turnOn);
    Binding follow;
    ASSERT_TRUE(Binding::resolve(registry, &second->object(), nullptr, "SetOn", follow, error)) << error;
    first->onChange.push_back(follow);

    // The click runs SetOn(true) on First, whose change in turn runs SetOn on Second. This shows
    // that a toggle reports a change made by an operation as well as one made by a tap.
    tapAt(1, {200, 150, 0});
    EXPECT_TRUE(first->isOn());
    EXPECT_TRUE(second->isOn()) << "without an argument the toggle's new state is passed on";
    // A tap on First switches it off, and the false is passed on to Second.
    tapAt(1, {425, 125, 0});
    EXPECT_FALSE(first->isOn());
    EXPECT_FALSE(second->isOn());
}

TEST_F(UiTest, DropdownListTakesTouchesWhileOpen) {
    auto* d = add<Dropdown>("Choice", {100, 700, 300, 60});
    d->options = {"Low", "Medium", "High"};
    std::vector<int> changes;
    d->changed.add([&](int v) { changes.push_back(v); });
    Button* behind = button("Behind", {100, 520, 300, 60});  // under the third option row

    tapAt(1, {250, 730, 0});
    ASSERT_TRUE(d->isOpen());
    EXPECT_EQ(ui.openDropdown(), d);
    EXPECT_EQ(d->optionAt({250, 550, 0}), 2);
    // The same point lies on Behind and on the third option; the open list gets the tap, picks
    // index 2 and closes.
    tapAt(1, {250, 550, 0});
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(journal, "") << "the list covers the button behind it";

    tapAt(1, {250, 730, 0});
    tapAt(1, {1500, 100, 0});
    EXPECT_FALSE(d->isOpen()) << "a tap elsewhere closes the list";

    tapAt(1, {250, 730, 0});
    // Press and lift are on different rows here, which closes the list without a pick.
    down(1, {250, 610, 0});
    frame();
    up(1, {250, 670, 0});
    frame();
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(d->value(), 2) << "pressing one option and lifting on another picks nothing";
    // One entry in total: neither closing the list by a tap elsewhere nor the mismatched lift
    // reports a change.
    EXPECT_EQ(changes, std::vector<int>{2});

    tapAt(1, {250, 550, 0});
    EXPECT_EQ(journal, "Behind.press Behind.release Behind.click") << "closed, the button is reachable again";
    (void)behind;
}

TEST_F(UiTest, SliderFollowsTheFinger) {
    auto* s = add<Slider>("Volume", {100, 900, 200, 40});
    std::vector<float> values;
    s->changed.add([&](float v) { values.push_back(v); });
    // The track runs from x = 100 to 300, so 150 gives (150 - 100) / 200 = 0.25 at the press
    // itself, before any movement.
    down(1, {150, 920, 0});
    frame();
    move(1, {250, 930, 0});
    frame();
    // Past the right end the drag goes on and the value is clamped to 1.
    move(1, {400, 930, 0});
    frame();
    // Still clamped to 1, so nothing is reported; this is why three values are expected from four
    // positions.
    move(1, {450, 930, 0});
    frame();
    up(1, {450, 930, 0});
    frame();
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.75f, 1.0f}));
}

TEST_F(UiTest, TappedInputFieldTakesTheTyping) {
    auto* field = add<InputField>("Name", {100, 300, 400, 60});
    Button* ok = button("Ok", {600, 300, 100, 60});
    std::vector<std::string> submitted;
    field->submitted.add([&](const std::string& t) { submitted.push_back(t); });

    // Text typed while no field has the focus is dropped, not kept for the field focused later.
    input.typeText("ignored");
    frame();
    EXPECT_EQ(field->text(), "");

    tapAt(1, {300, 330, 0});
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(ui.focusedField(), field);
    // The two escaped bytes are one character in UTF-8, so the text is three characters but four
    // bytes long.
    input.typeText("Tr\xC3\xBC");
    frame();
    input.typeText("ck");
    // Shares a frame with "ck" and has to act after it: the k is removed. Taken first, it would
    // remove the character before the c instead.
    input.pressKey(KeyCode::Backspace);
    frame();
    input.releaseKey(KeyCode::Backspace);
    frame();
    // The literal is split because c is a hex digit: written in one piece, it would be read as
    // part of the \xBC escape.
    EXPECT_EQ(field->text(),
              "Tr\xC3\xBC"
              "c");
    // Return submits the text and gives up the focus, and the field keeps its content.
    input.pressKey(KeyCode::Return);
    frame();
    EXPECT_EQ(submitted, std::vector<std::string>{"Tr\xC3\xBC"
                                                  "c"});
    EXPECT_FALSE(field->isFocused());

    tapAt(1, {300, 330, 0});
    tapAt(1, {650, 330, 0});
    EXPECT_FALSE(field->isFocused()) << "a tap elsewhere ends the editing";
    // With the focus gone the x goes nowhere, so the text is unchanged from the earlier editing.
    input.typeText("x");
    frame();
    EXPECT_EQ(field->text(),
              "Tr\xC3\xBC"
              "c");
    (void)ok;
}

}  // namespace
