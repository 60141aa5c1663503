// Keys typed into a focused text field are the field's alone: no reader of the game's keys,
// axes or any-key tests sees them in the frame the field takes them, also the Escape or
// Return that ends the editing; the keyboard is the game's again from the next frame.
#include <gtest/gtest.h>

#include <string>

#include "host/Input.h"
#include "host/Registry.h"
#include "host/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiRegistration.h"
#include "host/ui/UiSystem.h"

namespace {

using namespace host;

class TextFocusKeys : public ::testing::Test {
protected:
    TextFocusKeys() {
        registerUi(registry);
        world.addSystem(&input);
        world.addSystem(&ui);
        canvas = world.createObject("Canvas")->add<Canvas>();
        Object* o = world.createObject("Plate", &canvas->object());
        auto* rt = o->add<RectTransform>();
        rt->setAnchor(AnchorPreset::BottomLeft);
        rt->pivot = Vec3(0, 0, 0);
        rt->position = Vec3(100, 300, 0);
        rt->size = Vec3(400, 60, 0);
        field = o->add<InputField>();
    }
    ~TextFocusKeys() override { world.clearScene(); }

    void frame() { world.frame(1 / 60.f); }
    // The player's tap on the field, down and up.
    void tapField() {
        const Vec3 s = canvas->canvasToScreen(Vec3(300, 330, 0));
        input.touchDown(1, s.x, s.y);
        frame();
        input.touchUp(1, s.x, s.y);
        frame();
    }
    // A key as the desktop platform sends it while typing: the key and its character.
    void typeKey(KeyCode key, const char* text) {
        input.pressKey(key);
        if (*text) input.typeText(text);
        frame();
    }
    void release(KeyCode key) {
        input.releaseKey(key);
        frame();
    }

    Registry registry;
    World world{&registry};
    Input input;
    UiSystem ui{world, input};
    Canvas* canvas = nullptr;
    InputField* field = nullptr;
};

TEST_F(TextFocusKeys, TheGameSeesNoKeyTypedIntoAFocusedField) {
    // Not editing: the key is the game's.
    typeKey(KeyCode::E, "e");
    EXPECT_TRUE(input.getKeyDown(KeyCode::E));
    EXPECT_EQ(field->text(), "");
    release(KeyCode::E);

    tapField();
    ASSERT_TRUE(field->isFocused());
    typeKey(KeyCode::E, "e");
    EXPECT_EQ(field->text(), "e");
    EXPECT_FALSE(input.getKeyDown(KeyCode::E));
    EXPECT_FALSE(input.getKey(KeyCode::E));
    EXPECT_FALSE(input.anyKeyDown());
    EXPECT_FALSE(input.anyKey());
    release(KeyCode::E);
    EXPECT_FALSE(input.getKeyUp(KeyCode::E));

    // Held driving keys move no axis while the player types them.
    typeKey(KeyCode::W, "w");
    frame();
    EXPECT_FALSE(input.getKey(KeyCode::W));
    EXPECT_EQ(input.getAxis("Vertical"), 0.0f);
    EXPECT_EQ(field->text(), "ew");
    // What is not a key stays the game's: an axis held by the on-screen controls, the mouse.
    input.holdAxis("Horizontal", 1);
    input.pressKey(KeyCode::Mouse0);
    frame();
    EXPECT_EQ(input.getAxis("Horizontal"), 1.0f);
    EXPECT_TRUE(input.getKey(KeyCode::Mouse0));
    input.releaseAxis("Horizontal");
    release(KeyCode::Mouse0);

    // The field's own keys work as before; the Escape that ends the editing is its own too.
    typeKey(KeyCode::Backspace, "");
    EXPECT_EQ(field->text(), "e");
    release(KeyCode::Backspace);
    typeKey(KeyCode::Escape, "");
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(input.getKeyDown(KeyCode::Escape)) << "the back key ended the editing only";
    release(KeyCode::Escape);

    // Editing over, the still-held W drives again and the next E is the game's.
    EXPECT_TRUE(input.getKey(KeyCode::W));
    EXPECT_EQ(input.getAxis("Vertical"), 1.0f);
    release(KeyCode::W);
    typeKey(KeyCode::E, "e");
    EXPECT_TRUE(input.getKeyDown(KeyCode::E));
    EXPECT_EQ(field->text(), "e");
}

TEST_F(TextFocusKeys, TheReturnThatSubmitsIsTheFieldsAndAFieldThatWentAwayFreesTheKeys) {
    tapField();
    typeKey(KeyCode::Return, "");
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(input.getKeyDown(KeyCode::Return));
    release(KeyCode::Return);

    tapField();
    ASSERT_TRUE(field->isFocused());
    field->object().setActive(false);  // the panel closed under the player's fingers
    typeKey(KeyCode::E, "e");
    EXPECT_TRUE(input.getKeyDown(KeyCode::E));
    EXPECT_EQ(field->text(), "");
}

}  // namespace
