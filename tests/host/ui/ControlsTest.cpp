/*
 * Builds toggles, sliders, dropdowns and input fields on one canvas and checks the value each
 * settles on and how often it reports a change. Where events matter, a test subscribes a lambda
 * that writes into local variables, drives the control, then compares state and log. Direct setter
 * calls raise events, while setField goes through the registry by field name, as scene data does,
 * in whatever order the fields come. No frame is run, so each result must be in place as soon as
 * the call returns. The lambdas refer to test locals, so a control must not be driven after its
 * test body ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/Registry.h"
#include "host/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/Dropdown.h"
#include "host/ui/InputField.h"
#include "host/ui/Label.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/Toggle.h"
#include "host/ui/UiRegistration.h"
#include "host/ui/Utf8.h"

namespace {

using namespace host;

// Controls on a canvas in a registered world, with their change events written down.
class ControlsTest : public ::testing::Test {
protected:
    // The UI types are registered before any object is made, so that registry.of can find the
    // fields and operations of the controls.
    ControlsTest() {
        registerUi(registry);
        canvasObject = world.createObject("Canvas");
        canvasObject->add<Canvas>();
    }
    // The object hangs under the canvas and stays with the world, so tests use the pointer without
    // deleting it. Names need not be unique: several loops make one "Field" after another.
    template <class T>
    T* make(const std::string& name) {
        return world.createObject(name, canvasObject)->add<T>();
    }
    // False means either that the type has no such field or that its setter refused the value; the
    // error text is dropped. The null check comes first, so an unknown name never reaches the
    // call.
    bool setField(Component& c, const std::string& field, const Value& v) {
        std::string err;
        const FieldInfo* f = registry.of(c)->field(field);
        return f && f->set(c, v, err);
    }

    // Declared before the world, which takes its address; members are destroyed in reverse order,
    // so the registry also outlives the world.
    Registry registry;
    World world{&registry};
    Object* canvasObject = nullptr;
};

TEST_F(ControlsTest, ToggleRaisesOneChangePerRealChange) {
    auto* t = make<Toggle>("Sound");
    std::vector<bool> seen;
    t->changed.add([&](bool on) { seen.push_back(on); });
    // A new toggle is off, so the first, third and fifth calls change it and the second and fourth
    // only repeat the state.
    for (bool v : {true, true, false, false, true}) t->setIsOn(v);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));

    // Turned off quietly first, so that setting the field to true is a real change; otherwise the
    // missing event would prove nothing.
    t->setIsOnQuietly(false);
    EXPECT_TRUE(setField(*t, "isOn", Value::ofBool(true)));
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(seen.size(), 3u) << "scene fields set the state without an event";
    // An operation, unlike a field, takes the path that reports: the toggle is on here, so false
    // adds a fourth entry.
    registry.of(*t)->operation("SetOn")->call(*t, Value::ofBool(false));
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
    std::vector<Toggle*> t = {make<Toggle>("Low"), make<Toggle>("Mid"), make<Toggle>("High")};
    std::string log;
    for (Toggle* x : t) {
        x->group = "quality";
        // The toggle pointer is captured by value because the loop variable changes, the log by
        // reference because all three write to it.
        x->changed.add([&log, x](bool on) { log += x->object().name() + (on ? "+ " : "- "); });
    }
    t[0]->setIsOn(true);
    t[2]->setIsOn(true);
    EXPECT_EQ(log, "Low+ Low- High+ ") << "the old choice goes off before the new one reports";
    EXPECT_FALSE(t[0]->isOn());

    // A tap on the one that is on keeps it on.
    log.clear();
    t[2]->beginPress({});
    t[2]->endPress({}, true);
    EXPECT_TRUE(t[2]->isOn());
    // An empty log also rules out a flicker: going off and straight back on would leave "High-
    // High+" with the same final state.
    EXPECT_EQ(log, "");
}

TEST_F(ControlsTest, ToggleShowsItsCheckmark) {
    // Built outside the world so that the checkmark and the state are in place before the toggle
    // wakes; attaching the tree is what wakes it.
    std::unique_ptr<Object> tree = world.createDetached("Box");
    Object* box = tree.get();
    Object* mark = world.createObject("Mark");
    auto* t = box->add<Toggle>();
    t->checkmark = mark;
    t->setIsOnQuietly(false);
    // The move empties the owning pointer, so from here on the toggle is reached only through the
    // raw pointer taken earlier.
    world.attach(std::move(tree), canvasObject);
    EXPECT_FALSE(mark->activeSelf()) << "shown or hidden as the toggle wakes";
    t->setIsOn(true);
    EXPECT_TRUE(mark->activeSelf());
}

TEST_F(ControlsTest, SliderKeepsItsValueInRangeAndReportsRealChanges) {
    struct Step {
        // One call: the value passed in, the value read back after rounding and clamping, and
        // whether that differs from the value before it.
        float set;
        float expected;
        bool raises;
    };
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        std::vector<Step> steps;
    };
    // Steps build on each other, so their order matters. In the first case 3.4 rounds to 3, then
    // 3.2 gives 3 again and stays silent; 7.5 rounds up to 8; 11 clamps to 10, and 12 lands there
    // again. NaN leaves the value at 0, while infinity clamps to the maximum. A range of 5 to -5
    // works as -5 to 5. Between 0.2 and 0.8 no whole number fits, so the minimum is the result.
    const std::vector<Case> cases = {
        {"whole numbers 0..10",
         0,
         10,
         true,
         {{3.4f, 3, true},
          {3.2f, 3, false},
          {7.5f, 8, true},
          {11, 10, true},
          {12, 10, false},
          {-1, 0, true},
          {NAN, 0, false},
          {INFINITY, 10, true}}},
        {"fractions 0..1",
         0,
         1,
         false,
         {{0.5f, 0.5f, true}, {2, 1, true}, {1, 1, false}, {0.25f, 0.25f, true}}},
        {"reversed range", 5, -5, false, {{0, 0, false}, {-7, -5, true}, {9, 5, true}}},
        {"no whole number inside", 0.2f, 0.8f, true, {{0.5f, 0.2f, false}, {1, 0.2f, false}}},
    };
    for (const Case& c : cases) {
        auto* s = make<Slider>(c.name);
        s->minValue = c.min;
        s->maxValue = c.max;
        s->wholeNumbers = c.whole;
        // Comes after the range and before the subscription, giving a settled start without an
        // event. In the 0.2 to 0.8 case this already yields 0.2, which is why neither of its steps
        // raises anything.
        s->setValueQuietly(0);
        std::vector<float> seen;
        s->changed.add([&](float v) { seen.push_back(v); });
        for (const Step& step : c.steps) {
            // Counting from here judges each step alone, so one wrong event does not fail the
            // steps after it.
            const std::size_t before = seen.size();
            s->setValue(step.set);
            EXPECT_EQ(s->value(), step.expected) << c.name << " set " << step.set;
            EXPECT_EQ(seen.size(), before + (step.raises ? 1 : 0)) << c.name << " set " << step.set;
            if (step.raises && !seen.empty()) {
                EXPECT_EQ(seen.back(), step.expected) << c.name;
            }
        }
    }
}

TEST_F(ControlsTest, SliderSceneValueMayComeBeforeItsRange) {
    auto* s = make<Slider>("Steering");
    // The slider has to remember the 35 it was given, though it reads as 1 for now. If the clamped
    // value replaced it, widening the range to 90 could not bring 35 back.
    EXPECT_TRUE(setField(*s, "value", Value::ofInt(35)));
    EXPECT_EQ(s->value(), 1) << "read within the default range";
    EXPECT_TRUE(setField(*s, "maxValue", Value::ofInt(90)));
    EXPECT_TRUE(setField(*s, "minValue", Value::ofInt(-90)));
    EXPECT_EQ(s->value(), 35);

    // Fill and handle follow through their anchors.
    Object* fill = world.createObject("Fill", &s->object());
    Object* handle = world.createObject("Handle", &s->object());
    fill->add<RectTransform>();
    handle->add<RectTransform>();
    s->fill = fill;
    s->handle = handle;
    // Zero is halfway from -90 to 90, (0 + 90) / 180 = 0.5, so the fill spans anchors 0 to 0.5 and
    // the handle sits at 0.5.
    s->setValue(0);
    EXPECT_FLOAT_EQ(fill->get<RectTransform>()->anchorMin.x, 0);
    EXPECT_FLOAT_EQ(fill->get<RectTransform>()->anchorMax.x, 0.5f);
    EXPECT_FLOAT_EQ(handle->get<RectTransform>()->anchorMin.x, 0.5f);
}

TEST_F(ControlsTest, DropdownKeepsItsIndexWithinTheOptions) {
    auto* d = make<Dropdown>("Language");
    auto* label = world.createObject("Caption", &d->object())->add<Label>();
    d->label = label;
    std::vector<int> seen;
    d->changed.add([&](int v) { seen.push_back(v); });
    // The last word part is a separate literal because a hex escape takes every hex digit after
    // it, and "e" would be read as one. The same split recurs in the tables below.
    d->setOptions({"English",
                   "T\xC3\xBCrk\xC3\xA7"
                   "e",
                   "Deutsch"});
    EXPECT_EQ(label->text, "English");
    // The second 1 is silent, 5 clamps to the last index 2, -3 clamps to 0, the following 0 is
    // silent, and 2 is a change again: four events from six calls.
    for (int v : {1, 1, 5, -3, 0, 2}) d->setValue(v);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 2}));
    EXPECT_EQ(label->text, "Deutsch");
    // The selected index 2 no longer exists in a list of one, so it falls back to 0 and the
    // caption follows at once.
    d->setOptions({"Only"});
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(label->text, "Only");
    // With no options the index still reads 0, so selectedText must answer with empty text instead
    // of looking up an entry.
    d->setOptions({});
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(d->selectedText(), "");

    auto* loaded = make<Dropdown>("Loaded");
    // No options exist yet, so the 2 has to be kept as given, not clamped to an empty list.
    EXPECT_TRUE(setField(*loaded, "value", Value::ofInt(2)));
    EXPECT_TRUE(setField(*loaded, "options",
                         Value::ofList({Value::ofString("a"), Value::ofString("b"), Value::ofString("c")})));
    EXPECT_EQ(loaded->value(), 2) << "the index may come before the options";
}

TEST_F(ControlsTest, InputFieldCountsCharactersNotBytes) {
    struct Case {
        const char* name;
        int limit;
        std::string typed;
        std::string expected;
    };
    // Limits count characters: five of them keep "h\xC3\xA9llo", which is six bytes. A limit of 0
    // means none. A broken sequence loses only its own bytes: in "\xC3\x28" the lead byte goes,
    // but 0x28 is a plain "(" and stays.
    const std::vector<Case> cases = {
        {"two-byte letters", 5, "h\xC3\xA9llo w\xC3\xB6rld", "h\xC3\xA9llo"},
        {"three-byte letters", 3, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x86",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {"four-byte emoji", 2, "\xF0\x9F\x9A\x9A\xF0\x9F\x9A\x9B\xF0\x9F\x9A\x9C",
         "\xF0\x9F\x9A\x9A\xF0\x9F\x9A\x9B"},
        {"no limit", 0,
         "\xC5\x9F"
         "ehir",
         "\xC5\x9F"
         "ehir"},
        {"invalid bytes are dropped", 0,
         "a\xFF"
         "b\xC3\x28"
         "c\xE2\x82",
         "ab(c"},
        {"overlong, surrogate and out-of-range forms are dropped", 0,
         "x\xC0\xAF"
         "y\xE0\x80\xAF"
         "z\xF0\x80\x80\xAF"
         "\xED\xA0\x80"
         "!\xF4\x90\x80\x80",
         "xyz!"},
        {"control characters are dropped", 0,
         "1\t2\n3\r4\x7F"
         "5\xC2\x85"
         "6\x1B",
         "123456"},
        {"a character cut by the typing is dropped, not split", 2, "ab\xC3", "ab"},
    };
    for (const Case& c : cases) {
        auto* f = make<InputField>(c.name);
        f->setCharacterLimit(c.limit);
        int changes = 0;
        f->changed.add([&](const std::string&) { ++changes; });
        f->insertText(c.typed);
        EXPECT_EQ(f->text(), c.expected) << c.name;
        EXPECT_EQ(f->length(), utf8::length(c.expected)) << c.name;
        EXPECT_EQ(f->caret(), f->length()) << c.name;
        // One insertion raises one event, however many characters it brings or loses.
        EXPECT_EQ(changes, 1) << c.name;
        // A three-byte character. Each case with a limit is exactly full by now, so it must be
        // refused whole, with no event.
        f->insertText("\xE2\x82\xAC");
        if (c.limit > 0) {
            EXPECT_EQ(f->text(), c.expected) << c.name << ": full";
            EXPECT_EQ(changes, 1) << c.name << ": nothing changed, no event";
        }
    }
}

TEST_F(ControlsTest, InputFieldSurvivesHugeAndHostileText) {
    auto* f = make<InputField>("Name");
    std::string junk;
    // A fixed seed makes the same megabyte of junk on every run. The unsigned arithmetic wraps by
    // definition, and the top byte is taken because the low bits of such a generator repeat
    // quickly.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 1 << 20; ++i) {
        seed = seed * 1664525u + 1013904223u;
        junk.push_back(static_cast<char>(seed >> 24));
    }
    f->insertText(junk);
    EXPECT_LE(f->length(), InputField::kMaxLength);
    EXPECT_EQ(utf8::sanitize(f->text()), f->text()) << "what is kept is clean UTF-8";
    // Replacing the text is a separate way in from typing, so the length cap and the cleaning are
    // checked for it too, with twice the junk.
    f->setText(junk + junk);
    EXPECT_LE(f->length(), InputField::kMaxLength);
    EXPECT_EQ(utf8::sanitize(f->text()), f->text());
    for (int i = 0; i < 5; ++i) f->backspace();
    EXPECT_EQ(utf8::sanitize(f->text()), f->text()) << "backspace removes whole characters";
}

TEST_F(ControlsTest, InputFieldContentTypesFilterWhatIsTyped) {
    using T = InputField::ContentType;
    struct Case {
        T type;
        std::string typed;
        std::string text, shown;
    };
    // Filtering goes by what is already kept: in "-12-3a4" the first minus leads and stays, the
    // second is dropped with the letter. A second point or a second @ goes the same way. Names
    // lose leading spaces, double spaces shrink to one, and a letter after a space is raised but
    // not one after an apostrophe; a leading \xC3\xA7 stays small. Masks show one star a
    // character, so the five bytes of "p\xC3\xA4ss" give four.
    const std::vector<Case> cases = {
        {T::IntegerNumber, "-12-3a4", "-1234", "-1234"},
        {T::DecimalNumber, "3.1.4", "3.14", "3.14"},
        {T::DecimalNumber, "-.5-", "-.5", "-.5"},
        {T::Alphanumeric, "a_b 9\xC3\xA9!", "ab9", "ab9"},
        {T::Name, "  john  o'neil", "John O'neil", "John O'neil"},
        {T::Name,
         "\xC3\xA7"
         "a\xC4\x9F"
         "la",
         "\xC3\xA7"
         "a\xC4\x9F"
         "la",
         "\xC3\xA7"
         "a\xC4\x9F"
         "la"},
        {T::EmailAddress, "a b@c@d.e", "ab@cd.e", "ab@cd.e"},
        {T::Pin, "12ab34", "1234", "****"},
        {T::Password, "p\xC3\xA4ss", "p\xC3\xA4ss", "****"},
        {T::Standard, "Kamyon 7!", "Kamyon 7!", "Kamyon 7!"},
    };
    for (const Case& c : cases) {
        auto* f = make<InputField>("Field");
        f->setContentType(c.type);
        f->insertText(c.typed);
        EXPECT_EQ(f->text(), c.text) << c.typed;
        EXPECT_EQ(f->displayText(), c.shown) << c.typed;
    }

    auto* n = make<InputField>("Number");
    n->setContentType(T::IntegerNumber);
    n->insertText("42");
    n->setCaret(0);
    n->insertText("7");
    EXPECT_EQ(n->text(), "742") << "typing at the caret";
    // The caret moved to 1 behind the typed 7, so this minus is not at the start; the same key is
    // accepted once the caret is back at 0.
    n->insertText("-");
    EXPECT_EQ(n->text(), "742") << "a sign only at the start";
    n->setCaret(0);
    n->insertText("-");
    EXPECT_EQ(n->text(), "-742");
    n->setCaret(0);
    n->insertText("1");
    EXPECT_EQ(n->text(), "-742") << "nothing before the sign";
}

TEST_F(ControlsTest, InputFieldEventsAndEditing) {
    auto* f = make<InputField>("Plate");
    std::vector<std::string> changes, submits;
    f->changed.add([&](const std::string& t) { changes.push_back(t); });
    f->submitted.add([&](const std::string& t) { submits.push_back(t); });

    // Setting text leaves the caret at its end, so the backspace below removes the C. The repeated
    // call changes nothing and is not reported.
    f->setText("34 ABC");
    f->setText("34 ABC");
    f->backspace();
    f->setCaret(0);
    f->backspace();  // nothing before the caret
    f->deleteForward();
    // The caret stops at the end, position 4 of "4 AB"; moving back two puts it at 2, so the next
    // letter lands before "AB".
    f->moveCaret(100);
    f->deleteForward();  // nothing after the caret
    f->moveCaret(-2);
    f->insertText("\xC3\x9C");
    // Submitting hands over the current text through its own event and adds nothing to the
    // changes.
    f->submit();
    EXPECT_EQ(changes, (std::vector<std::string>{"34 ABC", "34 AB", "4 AB",
                                                 "4 \xC3\x9C"
                                                 "AB"}));
    EXPECT_EQ(submits, std::vector<std::string>{"4 \xC3\x9C"
                                                "AB"});

    f->setInteractable(false);
    f->insertText("x");
    f->backspace();
    EXPECT_EQ(f->text(),
              "4 \xC3\x9C"
              "AB")
        << "a locked field takes no typing";
}

TEST_F(ControlsTest, InputFieldTakesTheWholeTextOfAPlatformTextBox) {
    using T = InputField::ContentType;
    struct Case {
        const char* name;
        T type;
        int limit;
        std::string before;  // the field's text first
        std::string boxText;
        std::size_t boxCaret;
        std::string text;
        std::size_t caret;
        int changes;
    };
    // The box caret counts characters of the raw box text, the expected caret those that were
    // kept. For "3a0" with the caret at 2, only "3" survives before it, so it ends at 1. With a
    // limit of 4, a caret at 6 ends at 4. Moving the caret alone is no change of text.
    const std::vector<Case> cases = {
        {"typed into an empty field", T::Standard, 0, "", "Ada", 3, "Ada", 3, 1},
        {"only the caret moved", T::Standard, 0, "Ada", "Ada", 1, "Ada", 1, 0},
        {"a word being composed, then a letter deleted in the middle", T::Standard, 0, "Ada",
         "A\xE3\x81\x8B"
         "a",
         2,
         "A\xE3\x81\x8B"
         "a",
         2, 1},
        {"digits only: the caret stays after what was kept", T::IntegerNumber, 3, "", "3a0", 2, "30", 1, 1},
        {"names start their words in capitals", T::Name, 0, "", "ada lovelace", 5, "Ada Lovelace", 5, 1},
        {"the limit cuts, and the caret with it", T::Standard, 4, "", "Kamyon", 6, "Kamy", 4, 1},
        {"control characters and line breaks go", T::Standard, 0, "", "a\tb\nc", 5, "abc", 3, 1},
        {"a caret past the end stands at the end", T::Standard, 0, "", "ab", 10, "ab", 2, 1},
        {"everything deleted", T::Standard, 0, "34 ABC", "", 0, "", 0, 1},
    };
    for (const Case& c : cases) {
        auto* f = make<InputField>("Field");
        f->setContentType(c.type);
        f->setCharacterLimit(c.limit);
        // Set quietly, and after the type and limit, so the starting text passes the same rules
        // and the count covers only replaceText.
        f->setTextQuietly(c.before);
        int changes = 0;
        std::string announced;
        f->changed.add([&](const std::string& t) {
            ++changes;
            announced = t;
        });
        f->replaceText(c.boxText, c.boxCaret);
        EXPECT_EQ(f->text(), c.text) << c.name;
        EXPECT_EQ(f->length(), utf8::length(c.text)) << c.name;
        EXPECT_EQ(f->caret(), c.caret) << c.name;
        EXPECT_EQ(changes, c.changes) << c.name;
        if (c.changes) {
            EXPECT_EQ(announced, c.text) << c.name;
        }
    }

    auto* locked = make<InputField>("Locked");
    locked->setTextQuietly("34");
    locked->setInteractable(false);
    locked->replaceText("35", 2);
    EXPECT_EQ(locked->text(), "34") << "a locked field takes nothing from the box";
}

TEST_F(ControlsTest, InputFieldSceneOrderDoesNotMatter) {
    auto* a = make<InputField>("A");
    // The first field gets its text before the rules and the second after them; both must come to
    // "1234". The type is accepted as "Pin" and also in the hyphenated form "integer-number".
    EXPECT_TRUE(setField(*a, "text", Value::ofString("1234567")));
    EXPECT_TRUE(setField(*a, "characterLimit", Value::ofInt(4)));
    EXPECT_TRUE(setField(*a, "contentType", Value::ofString("Pin")));
    auto* b = make<InputField>("B");
    EXPECT_TRUE(setField(*b, "contentType", Value::ofString("integer-number")));
    EXPECT_TRUE(setField(*b, "characterLimit", Value::ofInt(4)));
    EXPECT_TRUE(setField(*b, "text", Value::ofString("1234567")));
    EXPECT_EQ(a->text(), "1234");
    EXPECT_EQ(b->text(), "1234");
    EXPECT_TRUE(setField(*a, "characterLimit", Value::ofInt(0)));
    EXPECT_EQ(a->text(), "1234567") << "a looser limit brings back the text the scene gave";

    // A template copy keeps the values.
    Object* copy = world.instantiate(a->object(), canvasObject);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get<InputField>()->text(), "1234567");
    EXPECT_EQ(copy->get<InputField>()->contentType(), InputField::ContentType::Pin);
}

}  // namespace
