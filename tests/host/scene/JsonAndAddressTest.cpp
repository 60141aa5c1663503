/*
 * Tests two pieces that scene loading and scripts rely on: a JSON parser that remembers positions,
 * and a resolver that turns text addresses into objects, components and fields. The JSON tests
 * parse short texts and compare node offsets, converted to line and column, as well as the place
 * and wording of errors and the limits on nesting, values and repeated messages. The address tests
 * build a small world with hidden and shown objects and check what each form finds, or which
 * message it gives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestKit.h"
#include "host/scene/Address.h"
#include "host/scene/JsonPositions.h"

namespace {

using host::JsonError;
using host::JsonNode;
using host::Object;

TEST(JsonPositions, ValuesAndKeysKnowWhereTheyBegin) {
    // Columns count characters, so the "ü" before "b" counts once.
    const std::string text = "{\n  \"a\": [1, 2.5,\n    \"x\"],\n \"ü\": {\"b\" : null}}";
    host::JsonDocument doc;
    std::vector<JsonError> errors;
    ASSERT_TRUE(doc.parse(text, errors));
    ASSERT_TRUE(errors.empty());
    const JsonNode& root = doc.root();
    // Nodes store offsets into the text, and the document turns them into a line and column that
    // both count from 1.
    auto at = [&](std::size_t offset) {
        int line = 0, column = 0;
        doc.lineColumn(offset, line, column);
        return std::make_pair(line, column);
    };
    const JsonNode* a = root.member("a");
    ASSERT_NE(a, nullptr);
    // The key's position is its opening quote and the value's is its first character: after two
    // spaces the quote is in column 3, and the bracket follows the colon and a space in column 8.
    EXPECT_EQ(at(a->keyOffset), std::make_pair(2, 3));
    EXPECT_EQ(at(a->offset), std::make_pair(2, 8));
    ASSERT_EQ(a->items().size(), 3u);
    EXPECT_EQ(a->items()[0].type, JsonNode::Type::Int);
    EXPECT_EQ(at(a->items()[1].offset).second, 12);
    EXPECT_EQ(a->items()[1].type, JsonNode::Type::Float);
    EXPECT_EQ(at(a->items()[2].offset), std::make_pair(3, 5));
    const JsonNode* u = root.member("ü");
    ASSERT_NE(u, nullptr);
    const JsonNode* b = u->member("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(at(b->keyOffset), std::make_pair(4, 8));
    EXPECT_EQ(at(b->offset).second, 14);
    EXPECT_EQ(b->type, JsonNode::Type::Null);
}

struct StrictCase {
    const char* text;
    int line, column;
    const char* piece;
};

// Messages must stay printable whatever the input holds. Invalid bytes and control characters
// appear in escaped form, and the token of 5000 digits is cut with dots, which keeps the message
// under 1200 bytes.
TEST(JsonPositions, SyntaxErrorsShowBrokenBytesAsEscapes) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"{\"objects\": [tru\xff\xfe]}", "tru\\xFF"},
        {"{\"a\": [\x01\x02", "<U+0001>"},
        {"{\"a\": 1, \x1b[31m", "<U+001B>"},
        {"{\"a\": [" + std::string(5000, '1') + "x", "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        host::JsonDocument doc;
        std::vector<JsonError> errors;
        EXPECT_FALSE(doc.parse(c.text, errors));
        ASSERT_EQ(errors.size(), 1u);
        const std::string& m = errors[0].message;
        EXPECT_NE(m.find(c.shown), std::string::npos) << m;
        EXPECT_LT(m.size(), 1200u);
        for (unsigned char ch : m) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << m;
    }
}

TEST(JsonPositions, RejectsWhatStrictJsonRejects) {
    // Columns point to where the trouble begins: the second of two equal keys, the first digit of
    // a number that is too large, or, for a text that ends early, one past its last character (11
    // characters give column 12).
    const StrictCase cases[] = {
        {"{\"a\": 1,\n \"a\": 2}", 2, 2, "duplicate key \"a\""},
        {"{\"a\": 1} x", 1, 10, "syntax error"},
        {"{\"a\": 1 // note\n}", 1, 9, "syntax error"},
        {"{\"a\": NaN}", 1, 7, "syntax error"},
        {"{\"a\": [1, 2", 1, 12, "unexpected end of input"},
        {"{'a': 1}", 1, 2, "syntax error"},
        {"{\"a\": 1e999}", 1, 7, "number overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        host::JsonDocument doc;
        std::vector<JsonError> errors;
        EXPECT_FALSE(doc.parse(c.text, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].line, c.line);
        EXPECT_EQ(errors[0].column, c.column);
        EXPECT_NE(errors[0].message.find(c.piece), std::string::npos) << errors[0].message;
    }
    // Nesting deep enough to exhaust the stack is refused, not followed.
    host::JsonDocument doc;
    std::vector<JsonError> errors;
    EXPECT_FALSE(doc.parse(std::string(100000, '['), errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "lists and objects nested too deeply");
}

TEST(JsonPositions, HostileTextsCostLittleMemory) {
    // A text of nothing but tiny values ("0,") keeps its tree within 16 times its size.
    EXPECT_LE(sizeof(JsonNode), 32u);
    host::JsonDocument doc;
    std::vector<JsonError> errors;
    EXPECT_FALSE(doc.parse("[1, 2,\n 3, 4]", errors, 3));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(errors[0].column, 2);
    EXPECT_EQ(errors[0].message, "more than 3 values");
    EXPECT_EQ(host::kMaxJsonValues, 4000000u);

    // One key repeated: a thousand repeats are listed, the rest counted.
    std::string repeated = "{\"a\": 0";
    for (int k = 0; k < 1500; ++k) repeated += ", \"a\": 0";
    errors.clear();
    EXPECT_FALSE(doc.parse(repeated + "}", errors));
    // The key appears 1501 times, which makes 1500 duplicates: 1000 messages of their own and one
    // last entry for the other 500.
    ASSERT_EQ(errors.size(), 1001u);
    EXPECT_EQ(errors[0].message, "duplicate key \"a\"");
    EXPECT_EQ(errors[0].column, 10);
    EXPECT_EQ(errors[1000].message, "500 more duplicate keys");
    // A failed parse leaves a null root, so a caller cannot pick up half a tree.
    EXPECT_EQ(doc.root().type, JsonNode::Type::Null);
}

class AddressTest : public testing::Test {
protected:
    // Hidden objects are created before their shown counterparts: the menu's Helper before the
    // counter's, and Truck1 before Truck2 with the same tag. A search that took the first match
    // without looking at visibility would return the wrong one.
    AddressTest() {
        scenetest::registerProbes(registry);
        world.setRegistry(&registry);
        Object* manager = world.createObject("Manager");
        probe = manager->add<scenetest::Probe>();
        Object* canvas = world.createObject("Canvas");
        hiddenMenu = world.createObject("FinishMenu", canvas);
        hiddenMenu->setActive(false);
        hiddenHelper = hiddenMenu->add<scenetest::Helper>();
        count = world.createObject("Count", canvas);
        countHelper = count->add<scenetest::Helper>();
        countHelper->value = 3;
        hiddenPlayer = world.createObject("Truck1");
        hiddenPlayer->setTag("Player");
        hiddenPlayer->setActive(false);
        player = world.createObject("Truck2");
        player->setTag("Player");
        probe->target = count;
        probe->helper = countHelper;
    }

    host::AddressTarget resolve(const std::string& text) {
        host::AddressTarget t;
        std::string error;
        EXPECT_TRUE(host::resolveAddress(world, registry, text, t, error)) << text << ": " << error;
        return t;
    }
    // The counterpart of resolve: it expects the lookup to fail and returns the message, so that
    // tests can compare the exact wording.
    std::string failure(const std::string& text) {
        host::AddressTarget t;
        std::string error;
        EXPECT_FALSE(host::resolveAddress(world, registry, text, t, error)) << text;
        return error;
    }

    host::Registry registry;
    host::World world;
    scenetest::Probe* probe = nullptr;
    Object* hiddenMenu = nullptr;
    scenetest::Helper* hiddenHelper = nullptr;
    Object* count = nullptr;
    scenetest::Helper* countHelper = nullptr;
    Object* hiddenPlayer = nullptr;
    Object* player = nullptr;
};

TEST_F(AddressTest, EveryFormNamesWhatItShould) {
    EXPECT_EQ(resolve("Canvas/FinishMenu").object, hiddenMenu);  // paths reach hidden objects
    EXPECT_EQ(resolve("@Player").object, player);                // tags only shown ones
    EXPECT_EQ(resolve("#Helper").component, countHelper);        // the hidden menu's Helper is skipped
    EXPECT_EQ(resolve("Canvas/FinishMenu#Helper").component, hiddenHelper);
    EXPECT_TRUE(resolve("null").null);

    auto field = resolve("Manager#Probe.target");
    EXPECT_EQ(field.component, probe);
    EXPECT_EQ(field.referredObject(), count);
    auto componentField = resolve("#Probe.helper");
    EXPECT_EQ(componentField.referredComponent(), countHelper);
    // A field that holds a component also leads to an object, namely the one the component sits
    // on.
    EXPECT_EQ(componentField.referredObject(), count);
    // An object's field: the first of its components that has one by that name.
    auto objectField = resolve("Canvas/Count.value");
    EXPECT_EQ(objectField.component, countHelper);
    EXPECT_EQ(objectField.fieldValue.i, 3);
    EXPECT_EQ(objectField.referredObject(), nullptr);  // a number refers to no object
}

TEST_F(AddressTest, FailuresSayWhatIsMissing) {
    EXPECT_EQ(failure("Canvas/Nope"), "no object \"Canvas/Nope\"");
    EXPECT_EQ(failure("@Cop"), "no shown object is tagged \"Cop\"");
    // Recorder is a known class that no shown object carries, while Radar on the next line is not
    // registered at all. The two messages keep a misspelt class apart from a missing component.
    EXPECT_EQ(failure("#Recorder"), "no shown object has a Recorder");
    EXPECT_EQ(failure("#Radar"), "unknown component class \"Radar\"");
    EXPECT_EQ(failure("Canvas/Count#Probe"), "object \"Canvas/Count\" has no Probe");
    EXPECT_EQ(failure("#Probe.speeed"), "Probe has no field \"speeed\"");
    // Without a component in the address the search covers all components of the object, so the
    // message names the object; with one, as in the line above, it names the class.
    EXPECT_EQ(failure("Canvas.title"), "no component of \"Canvas\" has a field \"title\"");
}

}  // namespace
