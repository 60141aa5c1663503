/*
 * Tests how a JSON scene text becomes objects: field values and defaults, references, templates
 * with overrides, event bindings, the wording and position of errors, and the limits on size. A
 * test writes its texts into a scenes folder, runs a loader over them and compares either the
 * resulting objects or the error strings. The fixture carries the state between those steps: load
 * leaves the path in file, the result in scene and the messages in errors. Expected positions
 * often come from searching the text with positionOf, so a case can be edited without counting
 * columns again. A failed load keeps whatever scene held before, so tests that load repeatedly
 * empty it themselves where that matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SceneTestKit.h"
#include "host/scene/SceneLoader.h"

namespace {

using host::Object;
using host::Vec3;
using scenetest::Helper;
using scenetest::Probe;

// Fixture shared by the tests below. GoogleTest builds a fresh instance for each test, so a limit
// changed on the loader or a file written by one test does not carry over through these members to
// the next.
class LoaderTest : public testing::Test {
protected:
    // The loader member is already constructed when this body runs, so it has to see classes and
    // assets that are registered after its own construction.
    LoaderTest() {
        scenetest::registerProbes(registry);
        scenetest::addAssets(assets);
        world.setRegistry(&registry);
    }

    // Writes the text under the scenes folder and loads it from there. The path is kept in file
    // because error messages start with it. Errors are cleared on each call but scene is not, so
    // the result of an earlier load stays in place if this one fails.
    bool load(const std::string& text, const std::string& rel = "test/scene.json") {
        errors.clear();
        file = dir.write(rel, text);
        return loader.loadFile(file, scene, errors);
    }
    // Returns the first root with this name, or null; a test that uses the result directly relies
    // on the name being in its own text. It dereferences the entries it passes, so call it before
    // the roots are moved into a world.
    Object* root(const std::string& name) const {
        for (auto& r : scene.roots)
            if (r->name() == name) return r.get();
        return nullptr;
    }
    // Joins the messages one to a line, for the failure output of assertions that expected a load
    // to succeed or a certain number of errors.
    std::string allErrors() const {
        std::string out;
        for (auto& e : errors) out += e + "\n";
        return out;
    }

    // Members are built from top to bottom and destroyed in reverse. The registry, assets, world
    // and folder must stay above the loader, whose initialiser uses them, and scene stays below
    // the world so that its detached objects are destroyed first.
    host::Registry registry;
    host::Assets assets;
    host::World world;
    scenetest::ScenesDir dir;
    host::SceneLoader loader{world, registry, assets, dir.root()};
    host::LoadedScene scene;
    std::vector<std::string> errors;
    std::string file;
};

// The first Probe gives its fields in their usual forms. The second uses other spellings for some
// of them, such as a number for an enum and a list for a colour, and leaves out count, speed and
// title to show that their defaults survive.
TEST_F(LoaderTest, SetsEveryKindOfValueAndKeepsDefaultsOfTheRest) {
    ASSERT_TRUE(load(R"({"objects": [
  {"name": "Manager", "components": [
    {"type": "Probe", "count": 12, "speed": 2, "on": true, "title": "Park here", "mode": "Park",
     "offset": [1, 2, 3], "tint": "#ff8000", "target": "Canvas/Count", "helper": "Canvas/Count#Helper",
     "clip": "clip:success", "mesh": "cone", "numbers": [1, 2, 3], "weights": [0.5, 1], "words": ["a", "b"],
     "points": [[1, 2, 3], [4, 5, 6]], "colours": [[1, 0, 0, 0.5], "#00ff00"],
     "targets": ["@Player", "Canvas", null], "helpers": ["#Helper", "Canvas/Count"],
     "clips": ["clip:success", "clip:horn"]},
    {"type": "Probe", "mode": 1, "tint": [0, 0.5, 1, 0.25], "target": "#Helper", "helper": null, "enabled": false}]},
  {"name": "Canvas", "children": [{"name": "Count", "components": [{"type": "Helper", "value": 4}]}]},
  {"name": "Truck", "tag": "Player", "position": [10, 0, 25], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  {"name": "Hidden", "active": false}
]})")) << allErrors();
    ASSERT_EQ(scene.roots.size(), 4u);
    // The scene takes its name from the file: test/scene.json without folder and extension gives
    // "scene".
    EXPECT_EQ(scene.name, "scene");
    Object* manager = root("Manager");
    Object* count = root("Canvas")->findChild("Count");
    Object* truck = root("Truck");
    auto* helper = count->get<Helper>();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->value, 4);

    ASSERT_EQ(manager->components().size(), 2u);
    // Both components are of the same class, so they are told apart by their index, which follows
    // the order in the text. The cast is unchecked and relies on that order.
    auto* p = static_cast<Probe*>(manager->components()[0].get());
    EXPECT_EQ(p->count, 12);
    // The text holds the whole number 2, which a float field accepts; the reverse, 2.5 for an int,
    // is refused in the table of bad cases.
    EXPECT_FLOAT_EQ(p->speed, 2);
    EXPECT_TRUE(p->on);
    EXPECT_EQ(p->title, "Park here");
    EXPECT_EQ(p->mode, scenetest::Mode::Park);
    EXPECT_EQ(p->offset, Vec3(1, 2, 3));
    // Each pair of hex digits is divided by 255: ff gives 1, 80 is 128 and gives 128/255, 00 gives
    // 0. Alpha is not in the text and becomes 1.
    EXPECT_EQ(p->tint, host::Color(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(p->target, count);  // a forward reference
    EXPECT_EQ(p->helper, helper);
    EXPECT_EQ(p->clip, assets.get<scenetest::Clip>("clip", "success"));
    // The text says just "cone", without a kind in front. The mesh field supplies the kind,
    // whereas the clip above is written in full as "clip:success".
    EXPECT_EQ(p->mesh, assets.get<scenetest::Mesh>("mesh", "cone"));
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->weights, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(p->words, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p->points, (std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}}));
    // One list may mix both colour forms: four numbers including alpha, and a hex text whose alpha
    // becomes 1.
    EXPECT_EQ(p->colours, (std::vector<host::Color>{{1, 0, 0, 0.5f}, {0, 1, 0, 1}}));
    // "@Player" finds the object by its tag, here Truck, and "Canvas" finds one by its path. A
    // null in the list stays as an empty entry, so the positions of the other items do not shift.
    EXPECT_EQ(p->targets, (std::vector<Object*>{truck, root("Canvas"), nullptr}));
    // "#Helper" finds a component by its class without naming an object, while "Canvas/Count"
    // names only the object and leaves the class to the type of the field. Both lead to the same
    // Helper.
    EXPECT_EQ(p->helpers, (std::vector<Helper*>{helper, helper}));
    ASSERT_EQ(p->clips.size(), 2u);
    EXPECT_EQ(p->clips[1], assets.get<scenetest::Clip>("clip", "horn"));

    auto* q = static_cast<Probe*>(manager->components()[1].get());
    // The text gives the number 1 here, where the first Probe gave the name "Park".
    EXPECT_EQ(q->mode, scenetest::Mode::Drive);
    EXPECT_EQ(q->tint, host::Color(0, 0.5f, 1, 0.25f));
    EXPECT_EQ(q->target, count);  // a component address stands for its object
    EXPECT_EQ(q->helper, nullptr);
    EXPECT_FALSE(q->enabled());
    // From here on the fields are absent from the second Probe's text, so these are the defaults
    // of the class and not loaded values.
    EXPECT_EQ(q->count, 7);
    EXPECT_FLOAT_EQ(q->speed, 1.5f);
    EXPECT_EQ(q->title, "untitled");

    EXPECT_EQ(truck->tag(), "Player");
    EXPECT_EQ(truck->localPosition(), Vec3(10, 0, 25));
    // The angles are compared with a tolerance of 0.001, unlike position and scale, which must
    // match exactly.
    EXPECT_TRUE(host::approxEqual(truck->localEulerAngles(), Vec3(0, 90, 0), 1e-3f));
    EXPECT_EQ(truck->localScale(), Vec3(2, 2, 2));
    EXPECT_FALSE(root("Hidden")->activeSelf());
    EXPECT_TRUE(truck->activeSelf());
    // Nothing of a loaded scene is live before the manager attaches it.
    EXPECT_EQ(world.roots().size(), 0u);
}

// The click bindings carry their own arguments, except Retry, which takes none, and are invoked
// without an event value. The change binding has no argument of its own and so receives the value
// passed with the event.
TEST_F(LoaderTest, BindingsCallTheirOperationsWithTheirArgumentOrTheEventValue) {
    ASSERT_TRUE(load(R"({"objects": [
  {"name": "Panel", "components": [{"type": "Probe",
    "onClick": [
      {"target": "Success", "operation": "Retry"},
      {"target": "Success#Helper", "operation": "Add", "argument": 3},
      {"target": "#Helper", "operation": "Scale", "argument": 2.5},
      {"target": "Success", "operation": "Say", "argument": "hi"},
      {"target": "Success", "operation": "Pick", "argument": "Panel"},
      {"target": "Success", "operation": "SetActive", "argument": false}],
    "onChange": [{"target": "Success", "operation": "Flag"}]}]},
  {"name": "Success", "components": [{"type": "Helper"}]}
]})")) << allErrors();
    auto* probe = root("Panel")->get<Probe>();
    auto* helper = root("Success")->get<Helper>();
    ASSERT_EQ(probe->onClick.size(), 6u);
    host::invokeAll(probe->onClick);
    // Six bindings leave five entries, in the order of the text. SetActive is the sixth: it writes
    // nothing to heard and shows as the inactive state of the object instead.
    EXPECT_EQ(helper->heard,
              (std::vector<std::string>{"Retry", "Add 3", "Scale 2.5", "Say hi", "Pick Panel"}));
    EXPECT_FALSE(root("Success")->activeSelf());
    // The value is passed by pointer and must outlive the call. Flag has no argument in the text,
    // so it hears this true.
    const host::Value on = host::Value::ofBool(true);
    host::invokeAll(probe->onChange, &on);
    EXPECT_EQ(helper->heard.back(), "Flag true");
}

// A number from an event cannot be refused when the file is loaded, so it is fitted to the type of
// the operation at the time of the call. A number written as an argument in the file gets an error
// instead, as the table of bad cases shows.
TEST_F(LoaderTest, EventValuesBeyondAnOperationsTypeStopAtItsEnd) {
    ASSERT_TRUE(load(R"({"objects": [
  {"name": "Panel", "components": [{"type": "Probe",
    "onChange": [{"target": "Success", "operation": "Add"}, {"target": "Success", "operation": "Scale"}]}]},
  {"name": "Success", "components": [{"type": "Helper"}]}
]})")) << allErrors();
    auto* probe = root("Panel")->get<Probe>();
    auto* helper = root("Success")->get<Helper>();
    // Each value goes to Add and then to Scale, which gives the pairs below. For the int, 1e300
    // and 5000000000 stop at 2147483647, -1e300 stops at -2147483648 and NaN becomes 0. For the
    // float, the two huge values stop at the largest finite float of their sign, NaN stays NaN,
    // and 5000000000 fits as it is.
    for (const host::Value& v : {host::Value::ofFloat(1e300), host::Value::ofFloat(-1e300),
                                 host::Value::ofFloat(std::nan("")), host::Value::ofInt(5000000000)})
        host::invokeAll(probe->onChange, &v);
    EXPECT_EQ(helper->heard, (std::vector<std::string>{"Add 2147483647", "Scale 3.4028235e+38",
                                                       "Add -2147483648", "Scale -3.4028235e+38", "Add 0",
                                                       "Scale NaN", "Add 2147483647", "Scale 5000000000"}));
}

// A reference inside a template is looked up in the copy first and in the scene only when the copy
// has no match. Two copies of one truck show this: each must point at its own Body, while
// "#Recorder", which the truck lacks, leads to the Station of the scene.
TEST_F(LoaderTest, TemplateCopiesPointInsideThemselvesAndTakeOverrides) {
    // The name of a file template is its path below the templates folder without the extension, so
    // this one is "vehicles/truck". Its Body links back to "Truck", the name of its own root.
    dir.write("templates/vehicles/truck.json", R"({"name": "Truck", "tag": "Player",
  "components": [{"type": "Probe", "target": "Body", "helper": "Body#Helper", "title": "truck"}],
  "children": [
    {"name": "Body", "components": [{"type": "Helper", "value": 1, "link": "Truck"}]},
    {"name": "Cab", "components": [{"type": "Helper", "link": "#Recorder"}]}]})");
    // The keys of "overrides" are an address inside the copy, a dot and a field or object key.
    // "#Probe.title" reaches a component of the root, "Body#Helper.value" one of a child, and
    // "Body.position" the child object itself. The scene brings one template of its own, Cone,
    // which is used before the place where it is defined.
    ASSERT_TRUE(load(R"({"objects": [
  {"template": "vehicles/truck", "position": [5, 0, 0]},
  {"template": "vehicles/truck", "name": "Truck2", "tag": "Spare", "active": false,
   "overrides": {"#Probe.title": "second", "Body#Helper.value": 9, "Body.position": [0, 1, 0],
                 "Cab#Helper.link": "Station"}},
  {"name": "Station", "components": [{"type": "Recorder"}]},
  {"name": "Spawner", "components": [{"type": "Probe", "prefab": "template:Cone", "target": "template:vehicles/truck"}]},
  {"template": "Cone"}
],
"templates": [{"name": "Cone", "components": [{"type": "Probe", "target": "Tip", "mesh": "mesh:cone"}],
               "children": [{"name": "Tip"}]}]})"))
        << allErrors();
    // Truck, Truck2, Station, Spawner and the copy of Cone. The templates themselves do not count
    // as roots.
    ASSERT_EQ(scene.roots.size(), 5u);
    Object* first = scene.roots[0].get();
    Object* second = scene.roots[1].get();
    Object* station = root("Station");
    EXPECT_EQ(first->name(), "Truck");
    EXPECT_EQ(first->tag(), "Player");
    EXPECT_EQ(first->localPosition(), Vec3(5, 0, 0));
    EXPECT_EQ(first->get<Probe>()->target, first->findChild("Body"));
    EXPECT_EQ(first->get<Probe>()->helper, first->findChild("Body")->get<Helper>());
    EXPECT_EQ(first->get<Probe>()->title, "truck");
    EXPECT_EQ(first->findChild("Body")->get<Helper>()->link, first);
    EXPECT_EQ(first->findChild("Body")->get<Helper>()->value, 1);
    EXPECT_EQ(first->findChild("Cab")->get<Helper>()->link, station);  // outside the copy: the scene's

    EXPECT_EQ(second->name(), "Truck2");
    EXPECT_EQ(second->tag(), "Spare");
    // Name, tag and active state written beside "template" replace those of the template's root
    // for this copy alone; the first copy keeps the original ones.
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(second->get<Probe>()->title, "second");
    EXPECT_EQ(second->get<Probe>()->target, second->findChild("Body"));
    EXPECT_EQ(second->findChild("Body")->get<Helper>()->value, 9);
    EXPECT_EQ(second->findChild("Body")->get<Helper>()->link, second);  // by the template's own name
    EXPECT_EQ(second->findChild("Body")->localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(second->findChild("Cab")->get<Helper>()->link, station);

    Object* cone = scene.findTemplate("Cone");
    ASSERT_NE(cone, nullptr);
    auto* spawner = root("Spawner")->get<Probe>();
    EXPECT_EQ(spawner->prefab, cone);
    // A "template:" reference yields the template's own tree and not a copy, and findTemplate
    // knows templates from files as well as those written in the scene.
    EXPECT_EQ(spawner->target, scene.findTemplate("vehicles/truck"));
    // The template and its copy each point at their own Tip. Were the reference resolved once and
    // then copied, both would point at the same object.
    EXPECT_EQ(cone->get<Probe>()->target, cone->findChild("Tip"));
    EXPECT_EQ(scene.roots[4]->get<Probe>()->target, scene.roots[4]->findChild("Tip"));

    // Live, the templates stay out of lookups; a copy of one is live and points into itself.
    for (auto& r : scene.roots) world.attach(std::move(r));
    EXPECT_EQ(world.findAll<Probe>().size(), 3u);  // Truck, Spawner, the Cone copy (Truck2 is hidden)
    // Only the roots were moved into the world. The template trees stay with scene, so prefab
    // still points at the Cone there and can be copied as often as needed.
    Object* copy = world.instantiate(*spawner->prefab);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->get<Probe>()->target, copy->findChild("Tip"));
    EXPECT_EQ(world.findAll<Probe>().size(), 4u);
    EXPECT_FALSE(cone->activeInHierarchy());
}

// One faulty scene with the single error expected from it. The test wraps objects into a complete
// scene text and searches that text for the place of the error, so at must not occur any earlier
// than the fault itself.
struct BadCase {
    const char* what;
    const char* objects;  // the "objects" list of the scene
    const char* at;       // the text the error points at (its first occurrence)
    const char* message;  // the error after "FILE:LINE:COLUMN: "
};

// Line and column of the first occurrence of `piece` in `text`.
std::string positionOf(const std::string& text, const std::string& piece) {
    // A piece that is not in the text gives "?", which matches no real position, so a mistyped
    // case fails its comparison instead of passing.
    const std::size_t at = text.find(piece);
    if (at == std::string::npos) return "?";
    // Finds the line break before the piece; there is none when the piece is on the first line,
    // and the column is then counted from the start of the text.
    const std::size_t lineStart = text.rfind('\n', at);
    const int line =
        1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    // Line and column both start at 1, and columns count bytes. For "d" in "ab\ncd", at is 4 and
    // the break is at 2, so the line is 2 and the column is 4 - 3 + 1 = 2.
    const int column = static_cast<int>(at - (lineStart == std::string::npos ? 0 : lineStart + 1)) + 1;
    return std::to_string(line) + ":" + std::to_string(column);
}

// Generated scene and template files say which tool wrote them; strict loading and the
// check of every file take them, and the key is refused anywhere else.
TEST_F(LoaderTest, AFileSaysWhichToolWroteIt) {
    dir.write("templates/kit/cone.json", R"({"generated": "tools/make-kit", "name": "Cone",
  "components": [{"type": "Helper", "value": 3}]})");
    ASSERT_TRUE(load(R"({"generated": "tools/make-yard", "objects": [
  {"template": "kit/cone", "position": [1, 0, 0]}, {"name": "Station", "components": [{"type": "Recorder"}]}]})"))
        << allErrors();
    ASSERT_EQ(scene.roots.size(), 2u);
    EXPECT_EQ(scene.roots[0]->name(), "Cone");
    EXPECT_EQ(scene.roots[0]->get<Helper>()->value, 3);
    // The check walks the whole folder, so it covers both the template written above and the scene
    // that load has just written.
    EXPECT_EQ(loader.checkAll(), std::vector<std::string>{}) << allErrors();

    // These cases hold the complete file text, unlike BadCase, because the first one has its fault
    // beside "objects" and not inside it.
    const struct {
        const char* what;
        std::string text;
        const char* at;
        std::string message;
    } bad[] = {
        {"not a text", R"({"generated": 3, "objects": []})", "3,",
         "\"generated\" must name the tool that writes the file, got 3"},
        {"on an object of a scene", R"({"objects": [{"name": "A", "generated": "tools/make-yard"}]})",
         "\"generated\"", "object \"A\": unknown object key \"generated\""},
        {"below a template's root",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "generated": "x"}]}]})", "\"generated\"",
         "object \"A/B\": unknown object key \"generated\""},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        scene = host::LoadedScene{};
        EXPECT_FALSE(load(c.text, "test/bad.json"));
        EXPECT_EQ(errors, std::vector<std::string>{file + ":" + positionOf(c.text, c.at) + ": " + c.message});
    }
    const std::string inTemplate = R"({"name": "Kit", "children": [{"name": "B", "generated": "x"}]})";
    const std::string kit = dir.write("templates/kit/bad.json", inTemplate);
    // The assignment yields errors itself, so the vector is emptied and then filled by the same
    // call.
    EXPECT_FALSE(loader.checkTemplate("kit/bad", errors = {}));
    // Checked on its own, a template has no copy to be named after, so the message names the
    // template first and then the object within it.
    EXPECT_EQ(errors, std::vector<std::string>{kit + ":" + positionOf(inTemplate, "\"generated\"") +
                                               ": template \"kit/bad\", object \"Kit/B\": unknown object key "
                                               "\"generated\""});
}

// Each case must give exactly one error, so a fault must not cause follow-up messages. The
// comparison covers the whole string, and any change to the wording or to the position reported
// has to be made here too.
TEST_F(LoaderTest, EachBadFileNamesFileLineColumnObjectComponentAndField) {
    // Some search texts are longer than the faulty value to get past an earlier match: "A"} skips
    // the object's name and finds the helper value. A bad item in a component's field or list is
    // reported at the item, but a bad "position" of an object is reported at the opening bracket.
    // The int cases go just past the edge as well as far past it: 2147483648 is one more than the
    // largest 32-bit int.
    const BadCase cases[] = {
        {"unknown class", R"({"name": "A", "components": [{"type": "Probee"}]})", "\"Probee\"",
         "object \"A\": unknown component class \"Probee\""},
        {"unknown field", R"({"name": "A", "components": [{"type": "Probe", "speeed": 2}]})", "\"speeed\"",
         "object \"A\", component Probe: unknown field \"speeed\""},
        {"wrong type", R"({"name": "A", "components": [{"type": "Probe", "count": "many"}]})", "\"many\"",
         "object \"A\", component Probe, field count: expected a whole number, got \"many\""},
        {"wrong item type", R"({"name": "A", "components": [{"type": "Probe", "numbers": [1, 2.5]}]})", "2.5",
         "object \"A\", component Probe, field numbers: expected a whole number, got 2.5"},
        {"unknown enum name", R"({"name": "A", "components": [{"type": "Probe", "mode": "Fly"}]})", "\"Fly\"",
         "object \"A\", component Probe, field mode: unknown Mode value \"Fly\""},
        {"unknown reference", R"({"name": "A", "children": [{"name": "B", "components": [
           {"type": "Probe", "target": "Canvas/Nope"}]}]})",
         "\"Canvas/Nope\"", "object \"A/B\", component Probe, field target: no object \"Canvas/Nope\""},
        {"missing component", R"({"name": "A", "components": [{"type": "Probe", "helper": "A"}]})", "\"A\"}",
         "object \"A\", component Probe, field helper: object A has no Helper, got \"A\""},
        {"unknown operation", R"({"name": "A", "components": [{"type": "Helper"}, {"type": "Probe",
           "onClick": [{"target": "A", "operation": "Retryy"}]}]})",
         "\"Retryy\"",
         "object \"A\", component Probe, field onClick: no component of A has an operation \"Retryy\""},
        {"wrong argument kind", R"({"name": "A", "components": [{"type": "Helper"}, {"type": "Probe",
           "onClick": [{"target": "A#Helper", "operation": "Add", "argument": "three"}]}]})",
         "\"three\"",
         "object \"A\", component Probe, field onClick: operation \"Add\" takes an int argument, got "
         "\"three\""},
        {"argument to an operation without one",
         R"({"name": "A", "components": [{"type": "Helper"}, {"type": "Probe",
           "onClick": [{"target": "A", "operation": "Retry", "argument": 1}]}]})",
         "1}", "object \"A\", component Probe, field onClick: operation \"Retry\" takes no argument"},
        {"unknown asset", R"({"name": "A", "components": [{"type": "Probe", "clip": "clip:nope"}]})",
         "\"clip:nope\"", "object \"A\", component Probe, field clip: unknown clip \"nope\""},
        {"asset of another kind", R"({"name": "A", "components": [{"type": "Probe", "clip": "mesh:cone"}]})",
         "\"mesh:cone\"",
         "object \"A\", component Probe, field clip: expected a clip (\"clip:NAME\"), got \"mesh:cone\""},
        {"unknown object key", R"({"name": "A", "colour": 3})", "\"colour\"",
         "object \"A\": unknown object key \"colour\""},
        {"bad vector", R"({"name": "A", "position": [1, "x"]})", "[1, \"x\"]",
         "object \"A\": position: expected a vector of numbers, got [1, \"x\"]"},
        {"duplicate key", R"({"name": "A", "name": "B"})", "\"name\": \"B\"", "duplicate key \"name\""},
        {"position beyond the float range", R"({"name": "A", "position": [1e308, 0, 0]})", "[1e308",
         "object \"A\": position: item 0: number out of the float range, got [1e+308, 0, 0]"},
        {"float beyond the float range",
         R"({"name": "A", "components": [{"type": "Probe", "speed": -1e39}]})", "-1e39",
         "object \"A\", component Probe, field speed: number out of the float range, got -1e+39"},
        {"vector field beyond the float range",
         R"({"name": "A", "components": [{"type": "Probe", "offset": [0, 4e38, 0]}]})", "4e38",
         "object \"A\", component Probe, field offset: number out of the float range, got 4e+38"},
        {"list item beyond the float range",
         R"({"name": "A", "components": [{"type": "Probe", "weights": [1, 1e300]}]})", "1e300",
         "object \"A\", component Probe, field weights: number out of the float range, got 1e+300"},
        {"enum number beyond 32 bits",
         R"({"name": "A", "components": [{"type": "Probe", "mode": 5000000000}]})", "5000000000",
         "object \"A\", component Probe, field mode: unknown Mode number 5000000000"},
        {"enum number of no value", R"({"name": "A", "components": [{"type": "Probe", "mode": 7}]})", "7}",
         "object \"A\", component Probe, field mode: unknown Mode number 7"},
        {"int argument beyond 32 bits", R"({"name": "A", "components": [{"type": "Helper"}, {"type": "Probe",
           "onClick": [{"target": "A#Helper", "operation": "Add", "argument": 1e10}]}]})",
         "1e10",
         "object \"A\", component Probe, field onClick: operation \"Add\" takes an int argument, got "
         "10000000000.0"},
        {"int argument just beyond 32 bits",
         R"({"name": "A", "components": [{"type": "Helper"}, {"type": "Probe",
           "onClick": [{"target": "A#Helper", "operation": "Add", "argument": 2147483648}]}]})",
         "2147483648",
         "object \"A\", component Probe, field onClick: operation \"Add\" takes an int argument, got "
         "2147483648"},
        {"unknown override field", R"({"template": "T", "overrides": {"#Probe.nope": 1}})", "\"#Probe.nope\"",
         "object \"T\", component Probe: unknown field \"nope\""},
        {"override of a missing object", R"({"template": "T", "overrides": {"Wheel.active": false}})",
         "\"Wheel", "object \"T\": override \"Wheel.active\": no object \"Wheel\" in the copy"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The case starts on the second line after two spaces. In the duplicate key case the
        // second "name" comes 14 characters into the object, which itself starts at column 3, so
        // the error is at 2:17. Template T is there for the override cases and comes last, so that
        // a search meets the case first.
        const std::string text =
            std::string("{\"objects\": [\n  ") + c.objects +
            "\n],\n\"templates\": [{\"name\": \"T\", \"components\": [{\"type\": \"Probe\"}]}]}";
        // A failed load does not empty the scene, so it is emptied here; otherwise the check on
        // the roots below could see objects of an earlier load.
        scene = host::LoadedScene{};
        EXPECT_FALSE(load(text, "test/bad.json"));
        ASSERT_EQ(errors.size(), 1u) << allErrors();
        EXPECT_EQ(errors[0], file + ":" + positionOf(text, c.at) + ": " + c.message);
        EXPECT_TRUE(scene.roots.empty());
    }
}

// Covers files that give no usable text. Only a syntax error has a line and a column; a file that
// cannot be read is named by its path alone.
TEST_F(LoaderTest, SyntaxErrorsAndMissingFilesAreReported) {
    EXPECT_FALSE(load("{\"objects\": [\n  {\"name\": \"A\""));
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // message begins. The second line holds 14 characters, and the end of input is therefore
    // reported at column 15.
    EXPECT_EQ(errors[0].rfind(file + ":2:15: syntax error", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("unexpected end of input"), std::string::npos);

    errors.clear();
    EXPECT_FALSE(loader.loadFile(dir.root() + "/none.json", scene, errors));
    EXPECT_EQ(errors, std::vector<std::string>{dir.root() + "/none.json: cannot open the file"});

    // What is not a regular file would block the load or never end.
    const std::string fifo = dir.root() + "/pipe.json";
    // Opening a pipe for reading waits until something opens it for writing, and nothing does
    // here, so a loader that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& odd : {fifo, std::string("/dev/zero"), dir.root()}) {
        errors.clear();
        EXPECT_FALSE(loader.loadFile(odd, scene, errors));
        EXPECT_EQ(errors, std::vector<std::string>{odd + ": not a regular file"});
    }
}

// An error within a template is placed in the template's file, since that is where it must be
// corrected, while the object path comes from the copy in the scene.
TEST_F(LoaderTest, ErrorsInsideATemplateFileNameThatFileAndTheCopy) {
    const std::string truckText = R"({"name": "Truck", "children": [
  {"name": "Body", "components": [{"type": "Helper", "value": true}]}]})";
    const std::string loopText = R"({"name": "L", "children": [{"template": "loop"}]})";
    const std::string truck = dir.write("templates/truck.json", truckText);
    const std::string loop = dir.write("templates/loop.json", loopText);
    EXPECT_FALSE(load(R"({"objects": [
  {"template": "truck", "name": "Red"},
  {"template": "truck", "name": "Blue"},
  {"template": "loop"},
  {"template": "nope"}
]})"));
    // The same fault in two copies is one error.
    ASSERT_EQ(errors.size(), 3u) << allErrors();
    // The copy named Red is built first, so its path is the one shown. Blue meets the same fault
    // at the same place and adds no message.
    EXPECT_EQ(errors[0],
              truck + ":" + positionOf(truckText, "true") +
                  ": object \"Red/Body\", component Helper, field value: expected a whole number, got true");
    // The file contains itself, so building it would not end. The error points at the inner
    // "template" value, which closes the circle.
    EXPECT_EQ(errors[1], loop + ":" + positionOf(loopText, "\"loop\"") +
                             ": object \"L\": template \"loop\" contains a copy of itself");
    // The value on the fifth line follows two spaces and 13 characters of the object, which puts
    // it at column 16. Only the start of the message is compared.
    EXPECT_EQ(errors[2].rfind(file + ":5:16: no template \"nope\"", 0), 0u) << errors[2];
}

// A short text can stand for a huge number of objects when templates contain templates. The load
// must stop at the limit with one error and without a position, since no single line is at fault.
TEST_F(LoaderTest, TemplatesThatMultiplyStopAtTheObjectLimit) {
    EXPECT_EQ(loader.objectLimit(), 1000000u);
    // Each level holds ten copies of the next: nine levels stand for a billion objects.
    std::string templates;
    // L0 to L7 each hold ten copies of the next level and L8 holds ten leaves, so ninety entries
    // of text stand for 10 to the power of 9 leaves.
    for (int level = 0; level < 9; ++level) {
        std::string children;
        for (int k = 0; k < 10; ++k)
            children += std::string(k ? ", " : "") +
                        (level == 8 ? R"({"name": "Leaf"})"
                                    : "{\"template\": \"L" + std::to_string(level + 1) + "\"}");
        templates += std::string(level ? ", " : "") + "{\"name\": \"L" + std::to_string(level) +
                     "\", \"children\": [" + children + "]}";
    }
    const std::string text = R"({"objects": [{"template": "L0"}], "templates": [)" + templates + "]}";
    loader.setObjectLimit(5000);
    EXPECT_FALSE(load(text));
    EXPECT_EQ(errors, std::vector<std::string>{file + ": too many objects (limit 5000)"});
    EXPECT_TRUE(scene.roots.empty());

    // The limit counts every object, copies included: 1 + 10 + 100 fit in 111 and not in 110.
    const std::string small = R"({"objects": [{"template": "A"}], "templates": [
      {"name": "A", "children": [)" +
                              [] {
                                  std::string c;
                                  for (int k = 0; k < 10; ++k)
                                      c += std::string(k ? ", " : "") + R"({"template": "B"})";
                                  return c;
                              }() +
                              R"(]}, {"name": "B", "children": [)" +
                              [] {
                                  std::string c;
                                  for (int k = 0; k < 10; ++k)
                                      c += std::string(k ? ", " : "") + R"({"name": "Leaf"})";
                                  return c;
                              }() +
                              "]}]}";
    // The scene's own templates are built once more as detached trees: 111 + 111 + 11.
    loader.setObjectLimit(233);
    // The sum is the copy in the scene with 111 objects, the detached tree of A with another 111,
    // and that of B with 1 + 10 = 11. A limit of exactly 233 is still enough.
    EXPECT_TRUE(load(small)) << allErrors();
    // One less than the sum must fail, which pins the count down to the object. The scene is
    // emptied as well, because the load before this one succeeded.
    loader.setObjectLimit(232);
    scene = host::LoadedScene{};
    EXPECT_FALSE(load(small));
    EXPECT_EQ(errors, std::vector<std::string>{file + ": too many objects (limit 232)"});
}

// The object limit does not see how heavy an object is, so text and data are counted separately.
// Few objects with long titles must stop at this limit, and so must one object with a long list.
TEST_F(LoaderTest, HeavyCopiesAndLongListsStopAtTheByteLimit) {
    EXPECT_EQ(loader.byteLimit(), 512u * 1024 * 1024);
    // Three levels of ten copies of a 10 KB title: a thousand copies, far below the object
    // limit, and ten megabytes of text.
    const std::string title(10000, 'x');
    const std::string text = R"({"objects": [{"template": "A"}], "templates": [
      {"name": "A", "children": [)" +
                             [] {
                                 std::string c;
                                 for (int k = 0; k < 10; ++k)
                                     c += std::string(k ? ", " : "") + R"({"template": "B"})";
                                 return c;
                             }() +
                             R"(]}, {"name": "B", "children": [)" +
                             [] {
                                 std::string c;
                                 for (int k = 0; k < 10; ++k)
                                     c += std::string(k ? ", " : "") + R"({"template": "C"})";
                                 return c;
                             }() +
                             R"(]}, {"name": "C", "children": [)" +
                             [&] {
                                 // This lambda reads title and therefore captures by reference;
                                 // the ones above use nothing from outside.
                                 std::string c;
                                 for (int k = 0; k < 10; ++k)
                                     c += std::string(k ? ", " : "") +
                                          R"({"name": "Leaf", "components": [{"type": "Probe", "title": ")" +
                                          title + "\"}]}";
                                 return c;
                             }() +
                             "]}]}";
    loader.setByteLimit(2000000);
    EXPECT_FALSE(load(text));
    EXPECT_EQ(errors, std::vector<std::string>{file + ": too much text and data (limit 2000000 bytes)"});
    EXPECT_TRUE(scene.roots.empty());
    // The scene's copy holds 1000 titles, and the detached trees of A, B and C hold 1000, 100 and
    // 10 more. That makes 2110 titles of 10000 characters, about 21 million, which is over the
    // first limit and under this one.
    loader.setByteLimit(40000000);
    EXPECT_TRUE(load(text)) << allErrors();

    // A list is charged before it is made: a hundred thousand items would take megabytes.
    std::string numbers;
    // The text itself is only about 200 KB, and the bare ints would take 400000 bytes. For the
    // load to stop at 2000000, the charge must average some 20 bytes an item, well above the size
    // of an int.
    for (int k = 0; k < 100000; ++k) numbers += std::string(k ? "," : "") + "1";
    loader.setByteLimit(2000000);
    scene = host::LoadedScene{};
    EXPECT_FALSE(load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "numbers": [)" +
                      numbers + "]}]}]}"));
    EXPECT_EQ(errors, std::vector<std::string>{file + ": too much text and data (limit 2000000 bytes)"});
}

// Names from a file end up in messages that may be printed to a terminal, where control characters
// would act as commands. The JSON escapes in these cases are decoded to real control characters by
// the parser, and the message must show them as visible text again.
TEST_F(LoaderTest, ErrorsShowTheFileTextsEscapedAndCutShort) {
    struct Case {
        const char* what;
        std::string objects;
        std::string shown;  // what the error holds instead
    };
    // A key this long must be cut, or one bad name would fill the whole output.
    const std::string longKey(100000, 'k');
    const Case cases[] = {
        {"class retitling the terminal", R"({"name": "A", "components": [{"type": "\u001b]0;owned\u0007"}]})",
         "unknown component class \"\\x1B]0;owned\\x07\""},
        {"field clearing the screen", R"({"name": "A", "components": [{"type": "Probe", "\u001b[2J": 1}]})",
         "unknown field \"\\x1B[2J\""},
        {"object key with a C1 control", R"({"name": "A", "\u009b2J": 1})",
         "unknown object key \"\\xC2\\x9B2J\""},
        {"object name in the place", R"({"name": "A\u001bc", "speed": 1})", "object \"A\\x1Bc\""},
        {"reference", R"({"name": "A", "components": [{"type": "Probe", "target": "B\u001b[2J"}]})",
         "no object \"B\\x1B[2J\""},
        {"operation", R"({"name": "A", "components": [{"type": "Helper"}, {"type": "Probe",
           "onClick": [{"target": "A", "operation": "Go\u001b[2J"}]}]})",
         "has an operation \"Go\\x1B[2J\""},
        {"enum name", R"({"name": "A", "components": [{"type": "Probe", "mode": "\u001b[2J"}]})",
         "unknown Mode value \"\\x1B[2J\""},
        {"template name", R"({"template": "T\u001b[2J"})", "no template \"T\\x1B[2J\""},
        {"long key", R"({"name": "A", ")" + longKey + R"(": 1})", "unknown object key \"kkkk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene = host::LoadedScene{};
        EXPECT_FALSE(load("{\"objects\": [" + c.objects + "]}", "test/bad.json"));
        ASSERT_EQ(errors.size(), 1u) << allErrors();
        EXPECT_NE(errors[0].find(c.shown), std::string::npos) << errors[0];
        // The path is allowed for separately because its length depends on where the folder lies.
        // The rest has to stay under 400 characters, even for the key of 100000.
        EXPECT_LT(errors[0].size(), file.size() + 400) << errors[0].substr(0, 400);
        // The bytes are read as unsigned so that those of UTF-8 characters, 0x80 and above, do not
        // turn negative and fail the comparison.
        for (unsigned char ch : errors[0]) EXPECT_TRUE(ch >= 0x20 && ch != 0x7f) << errors[0];
        // The check on single bytes lets this pair through, as both are above 0x7f. Together they
        // encode the control character U+009B, so it needs a search of its own.
        EXPECT_EQ(errors[0].find("\xC2\x9B"), std::string::npos);
    }
}

// A file with very many faults must not yield an endless list. Of the 1500 unknown keys, k0 to
// k999 are reported in the order of the text, and entry 1001 says that the rest are left out.
TEST_F(LoaderTest, ErrorsStopAfterAThousand) {
    std::string keys;
    for (int k = 0; k < 1500; ++k) keys += ", \"k" + std::to_string(k) + "\": 1";
    EXPECT_FALSE(load(R"({"objects": [{"name": "A")" + keys + "}]}"));
    ASSERT_EQ(errors.size(), 1001u);
    EXPECT_NE(errors[999].find("unknown object key \"k999\""), std::string::npos) << errors[999];
    EXPECT_EQ(errors[1000], file + ": more than 1000 errors; the rest are not shown");
}

// Loading goes on after an error, so that one run shows as many faults as it can, but the result
// is handed over only when there are none. The scene is filled beforehand to show that a failed
// load leaves its old name and objects alone.
TEST_F(LoaderTest, CollectsEveryErrorAndLoadsNothing) {
    scene.name = "before";
    scene.roots.push_back(world.createDetached("Old"));
    EXPECT_FALSE(load(R"({"objects": [
  {"name": "A", "components": [{"type": "Nope"}, {"type": "Probe", "count": 1.5, "target": "Missing"}]},
  {"name": "B", "speed": 3}
], "extra": 1})"));
    // The five are the class Nope, the fraction 1.5 for count, the missing target, the object key
    // "speed" and the scene key "extra". Two of them lie in the same component, so one bad field
    // does not hide the next.
    EXPECT_EQ(errors.size(), 5u) << allErrors();
    EXPECT_EQ(scene.name, "before");
    ASSERT_EQ(scene.roots.size(), 1u);
    EXPECT_EQ(scene.roots[0]->name(), "Old");
}

TEST_F(LoaderTest, RectSetsTheLayoutComponent) {
    ASSERT_TRUE(load(R"({"objects": [
  {"name": "Menu", "rect": {"anchor": "center", "size": [900, 600]}, "components": [{"type": "Helper"}]},
  {"name": "Listed", "rect": {"size": [5, 5]}, "components": [{"type": "Helper"}, {"type": "RectTransform", "position": [1, 2]}]}
]})")) << allErrors();
    Object* menu = root("Menu");
    // Only Helper is listed in the text. The second component comes from "rect" and is placed in
    // front of it.
    ASSERT_EQ(menu->components().size(), 2u);
    auto* layout = static_cast<scenetest::Layout*>(menu->components()[0].get());
    // The class is called Layout in C++ but is registered under the name RectTransform. This check
    // follows a cast that nothing verifies.
    EXPECT_STREQ(layout->typeName(), "RectTransform");
    EXPECT_EQ(layout->anchor, scenetest::Anchor::Center);
    // The text gives two numbers and the vector has three, so the missing z becomes 0.
    EXPECT_EQ(layout->size, Vec3(900, 600, 0));
    Object* listed = root("Listed");
    // The object lists a RectTransform itself, so "rect" adds no second one. Its size goes into
    // the listed component, which stays in second place and keeps its own position.
    ASSERT_EQ(listed->components().size(), 2u);
    auto* own = static_cast<scenetest::Layout*>(listed->components()[1].get());
    EXPECT_EQ(own->size, Vec3(5, 5, 0));
    EXPECT_EQ(own->position, Vec3(1, 2, 0));

    // This registry lacks the RectTransform class. An empty "rect" already needs it, so even {} is
    // an error, reported at the key.
    host::Registry bare;
    scenetest::registerProbes(bare, false);
    host::SceneLoader strict(world, bare, assets, dir.root());
    errors.clear();
    const std::string text = R"({"objects": [{"name": "Menu", "rect": {}}]})";
    const std::string path = dir.write("rect.json", text);
    EXPECT_FALSE(strict.loadFile(path, scene, errors));
    EXPECT_EQ(errors, std::vector<std::string>{
                          path + ":" + positionOf(text, "\"rect\"") +
                          ": object \"Menu\": \"rect\" needs the RectTransform component, which is "
                          "not registered"});
}

// One call checks a whole folder, in subfolders too, and covers templates that no scene uses, such
// as the broken one here. The two sound files must add nothing to the result.
TEST_F(LoaderTest, CheckAllReportsEveryBadSceneAndTemplate) {
    dir.write(
        "good.json",
        R"({"objects": [{"template": "ok"}, {"name": "Station", "components": [{"type": "Recorder"}]}]})");
    const std::string badText = R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    const std::string bad = dir.write("test/bad.json", badText);
    // Alone, a template cannot judge references to the scenes that will copy it.
    dir.write("templates/ok.json",
              R"({"name": "Ok", "components": [{"type": "Helper", "link": "#Recorder"}]})");
    // The key "valu" is a misspelling on purpose and is the fault to be found.
    const std::string brokenText = R"({"name": "Broken", "components": [{"type": "Helper", "valu": 1}]})";
    const std::string broken = dir.write("templates/broken.json", brokenText);
    const std::vector<std::string> found = loader.checkAll();
    ASSERT_EQ(found.size(), 2u) << found.size();
    // The template comes before the scene, so the order of the result is part of what is tested.
    EXPECT_EQ(found[0],
              broken + ":" + positionOf(brokenText, "\"valu\"") +
                  ": template \"broken\", object \"Broken\", component Helper: unknown field \"valu\"");
    EXPECT_EQ(found[1], bad + ":" + positionOf(badText, "\"Nope\"") +
                            ": object \"A\": unknown component class \"Nope\"");

    // A folder that does not exist gives an error and not an empty list, which would look the same
    // as a folder without faults.
    host::SceneLoader nowhere(world, registry, assets, dir.root() + "/none");
    EXPECT_EQ(nowhere.checkAll(), std::vector<std::string>{dir.root() + "/none: no such folder"});
}

}  // namespace
