// `truckgame components`: what it prints is the registry itself, each class named with the
// header that declares it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "game/ComponentsCommand.h"
#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Log.h"

namespace {

// The two streams stay apart, so a test can require that one is empty while the other carries the
// message.
struct Printed {
    int exit = 0;
    std::string out, err;
};

// Runs the command in this process, writing into strings. An empty name lists every class. The
// echo belongs to the one shared log, so it stays off after the call.
Printed components(const std::string& name, bool json) {
    host::Log::instance().setEcho(false);
    std::ostringstream out, err;
    Printed p;
    p.exit = game::componentsCommand(name, json, TRUCKGAME_SOURCE_DIR, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

// A file that cannot be opened gives an empty string, so a wrong header path fails the search for
// the declaration instead of throwing.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ComponentsCommand, TheJsonListsEveryRegisteredClassWithTheHeaderThatDeclaresIt) {
    const Printed p = components("", true);
    ASSERT_EQ(p.exit, 0) << p.err;
    const nlohmann::json doc = nlohmann::json::parse(p.out);
    // An engine of the test's own supplies the expected side: its registry is compared with what
    // the command printed.
    auto engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
    std::set<std::string> registered, listed;
    for (const host::ClassInfo* info : engine->registry.all()) registered.insert(info->name);
    for (const auto& c : doc.at("components")) {
        const std::string name = c.at("name");
        listed.insert(name);
        const std::string file = c.at("file");
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // "starts with" check. The path must be relative because the source folder is put in front
        // of it next.
        ASSERT_EQ(file.rfind("src/", 0), 0u) << name << ": " << file;
        // The closing parenthesis is part of the search, so a class whose name merely begins with
        // this one does not count as its declaration.
        EXPECT_NE(
            fileText(std::string(TRUCKGAME_SOURCE_DIR) + "/" + file).find("HOST_COMPONENT(" + name + ")"),
            std::string::npos)
            << name << " is not declared in " << file;
        const host::ClassInfo* info = engine->registry.find(name);
        ASSERT_NE(info, nullptr) << name;
        // The sizes must agree before the loops below index both sides by k: c is const, and
        // reading past the end of a const JSON array is undefined.
        ASSERT_EQ(c.at("fields").size(), info->fields.size()) << name;
        ASSERT_EQ(c.at("operations").size(), info->operations.size()) << name;
        for (std::size_t k = 0; k < info->fields.size(); ++k) {
            EXPECT_EQ(c["fields"][k].at("name"), info->fields[k].name) << name;
            EXPECT_EQ(c["fields"][k].at("kind"), host::fieldKindName(info->fields[k].type.kind)) << name;
            EXPECT_EQ(c["fields"][k].at("required"), false) << name;
            // Presence is what counts here: a default of null, as an unset reference has, still
            // passes.
            EXPECT_TRUE(c["fields"][k].contains("default")) << name;
        }
        for (std::size_t k = 0; k < info->operations.size(); ++k) {
            EXPECT_EQ(c["operations"][k].at("name"), info->operations[k].name) << name;
            EXPECT_EQ(c["operations"][k].at("argument"), host::argKindName(info->operations[k].arg)) << name;
        }
    }
    // The loop has shown that each listed class is registered; equality adds that no registered
    // class is left out.
    EXPECT_EQ(listed, registered);
}

TEST(ComponentsCommand, OneClassWithItsDefaultsAsASceneWouldWriteThem) {
    const nlohmann::json doc = nlohmann::json::parse(components("ParkingManager", true).out);
    ASSERT_EQ(doc.at("components").size(), 1u);
    const nlohmann::json& c = doc["components"][0];
    EXPECT_EQ(c.at("file"), "src/missions/ParkingManager.h");
    // Returns a copy of the field's entry. For a missing name it records a failure and returns
    // null, on which the caller's at() then throws, ending the test.
    auto field = [&](const std::string& name) {
        for (const auto& f : c.at("fields"))
            if (f.at("name") == name) return f;
        ADD_FAILURE() << "no field " << name;
        return nlohmann::json();
    };
    EXPECT_EQ(field("enabled").at("default"), true);
    EXPECT_EQ(field("FinishMenu").at("kind"), "object");
    EXPECT_EQ(field("FinishMenu").at("default"), nullptr);
    EXPECT_EQ(field("CountDownText").at("kind"), "component");
    EXPECT_EQ(field("CountDownText").at("component"), "Label");
    EXPECT_EQ(field("clipSucces").at("asset"), "clip");
    EXPECT_EQ(field("timeLimit").at("default"), false);

    // Enums by name, floats as short as they read back, element types of lists.
    const nlohmann::json shop = nlohmann::json::parse(components("T_Shop", true).out)["components"][0];
    for (const auto& f : shop.at("fields")) {
        if (f.at("name") == "itemType") {
            EXPECT_EQ(f.at("default"), "Ring");
            // Each enum value is a name with its number; the entry at index 3 is Roof, numbered 3.
            EXPECT_EQ(f.at("values")[3], (nlohmann::json{{"name", "Roof"}, {"value", 3}}));
        }
        if (f.at("name") == "hornLocks") {
            EXPECT_EQ(f.at("element").at("kind"), "object");
        }
    }
    const std::string text = components("LightShafts", false).out;
    EXPECT_NE(text.find("LightShafts  src/decor/LightShafts.h\n"), std::string::npos) << text;
    // A float 0.8 widened to double would print as 0.800000011920929, so this pins the short form.
    EXPECT_NE(text.find("    width: float = 0.8\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    color: colour = [1, 0.93, 0.75, 0.16]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  operations: none\n"), std::string::npos) << text;
    const std::string ops = components("T_ExhaustSelection", false).out;
    EXPECT_NE(ops.find("    SelectExhaust(int)\n"), std::string::npos) << ops;
    // The newline straight after the name shows that an operation without an argument is printed
    // without parentheses.
    EXPECT_NE(ops.find("    UpdateLocks\n"), std::string::npos) << ops;
}

// What the scene generators call: a class or field a scene writes that the registry does not
// know is named, in component entries, templates, children and a copy's overrides alike.
TEST(ComponentsCommand, TheGeneratorsCheckNamesTheFieldsTheRegistryDoesNotKnow) {
    // A writable array, not a pointer to a literal, because mkdtemp replaces the X's in place.
    char folder[] = "/tmp/truckgame-components-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string dir = folder;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // tool reads it.
    std::ofstream(dir + "/components.json") << components("", true).out;
    // Four mistakes sit among valid entries: FinishMenuu, NoSuchClass, txt in an override and
    // colour in the template. An override key names class and field after the '#'; "A#Label.text"
    // and the plain "position" must pass without complaint.
    std::ofstream(dir + "/scene.json") << R"({"objects": [{"name": "M", "components": [
        {"type": "ParkingManager", "FinishMenu": null, "FinishMenuu": null}, {"type": "NoSuchClass"}],
      "children": [{"name": "C", "template": "T", "overrides": {"#Label.txt": "a", "A#Label.text": "b",
                                                               "position": [0, 0, 0]}}]}],
    "templates": [{"name": "T", "components": [{"type": "Label", "text": "x", "colour": [1, 1, 1]}]}]})";
    std::ofstream(dir + "/good.json")
        << R"({"objects": [{"name": "M", "components": [{"type": "Label", "text": "x"}]}]})";
    const std::string tool = std::string("python3 ") + TRUCKGAME_SOURCE_DIR +
                             "/tools/components_check.py --components " + dir + "/components.json ";
    // Appends to out, so the caller clears it between runs. Error output is merged in, so a Python
    // traceback would also break the exact comparisons. pclose gives a wait status, from which
    // WEXITSTATUS takes the exit code: 256 becomes 1. If the pipe cannot be opened the result is
    // -1, which matches no expected code.
    auto run = [](const std::string& command, std::string& out) {
        FILE* p = ::popen((command + " 2>&1").c_str(), "r");
        char buf[512];
        while (p && std::fgets(buf, sizeof buf, p)) out += buf;
        return p ? WEXITSTATUS(::pclose(p)) : -1;
    };
    std::string out;
    EXPECT_EQ(run(tool + dir + "/scene.json", out), 1);
    const std::string scene = dir + "/scene.json: ";
    // The whole output is compared, so the order counts too: the object's components, then its
    // child's overrides, then the templates.
    EXPECT_EQ(out, scene +
                       "ParkingManager (src/missions/ParkingManager.h) has no field 'FinishMenuu' (did you "
                       "mean 'FinishMenu'?)\n" +
                       scene + "unknown component class NoSuchClass\n" + scene +
                       "Label (src/host/ui/Label.h) has no field 'txt' (did you mean 'text'?)\n" + scene +
                       "Label (src/host/ui/Label.h) has no field 'colour' (did you mean 'color'?)\n");
    out.clear();
    EXPECT_EQ(run(tool + dir + "/good.json", out), 0) << out;
    EXPECT_EQ(out, "");
    // Reached even when an expectation above has failed, since EXPECT checks do not leave the
    // test.
    std::system(("rm -rf '" + dir + "'").c_str());
}

// One letter is missing from the name: the command must refuse it with exit code 1 and print
// nothing on the normal output.
TEST(ComponentsCommand, AnUnknownClassIsNamed) {
    const Printed p = components("ParkingManagr", false);
    EXPECT_EQ(p.exit, 1);
    EXPECT_EQ(p.out, "");
    EXPECT_NE(p.err.find("there is no component class \"ParkingManagr\""), std::string::npos) << p.err;
}

}  // namespace
