/*
 * Supplies components, assets and a scratch folder with which tests can build scenes and see what
 * loading did to them. A registry filled by registerProbes makes the fields and operations here
 * reachable by name, and addAssets stocks the clips and meshes that asset fields can point to.
 * Helper notes each operation in its own list, while Recorder writes lifecycle calls to one list
 * shared by the whole process. Nothing here empties that shared list, so a test that compares it
 * must clear it first.
 */
#pragma once
// Small component classes, assets and a scratch scenes folder for the scene tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/Assets.h"
#include "host/Binding.h"
#include "host/Component.h"
#include "host/Object.h"
#include "host/Registry.h"
#include "host/World.h"

namespace scenetest {

struct Clip {
    std::string name;
};
struct Mesh {
    std::string name;
};

}  // namespace scenetest

namespace host {
// These kind strings match the ones addAssets stores its objects under.
HOST_ASSET_FIELD(scenetest::Clip, "clip")
HOST_ASSET_FIELD(scenetest::Mesh, "mesh")
}  // namespace host

namespace scenetest {

using host::Bindings;
using host::Color;
using host::Component;
using host::Object;
using host::Vec3;

// The gap before Park keeps value and position apart: Park is third in the list but has the value
// 5.
enum class Mode { Idle = 0, Drive = 1, Park = 5 };
// Built on the first call and kept until the program ends, so the reference stays valid. The
// numbers repeat those of Mode by hand and must change with them.
inline const host::EnumInfo& modeNames() {
    static const host::EnumInfo names{"Mode", {{"Idle", 0}, {"Drive", 1}, {"Park", 5}}};
    return names;
}

// Lines of lifecycle calls, shared by the components below.
inline std::vector<std::string>& calls() {
    static std::vector<std::string> lines;
    return lines;
}

// Operations record their name and argument as text, so Add(3) leaves "Add 3" and a test sees both
// the choice of operation and the converted argument.
class Helper : public Component {
    HOST_COMPONENT(Helper)
public:
    int value = 0;
    Object* link = nullptr;
    std::vector<std::string> heard;
    void Retry() { heard.push_back("Retry"); }
    void Add(int n) { heard.push_back("Add " + std::to_string(n)); }
    // std::to_string would pad the number to six decimals.
    void Scale(float f) { heard.push_back("Scale " + host::floatText(f)); }
    void Say(const std::string& s) { heard.push_back("Say " + s); }
    void Flag(bool b) { heard.push_back(std::string("Flag ") + (b ? "true" : "false")); }
    void Pick(Object* o) { heard.push_back("Pick " + (o ? o->path() : std::string("null"))); }
};

// One field of every kind a scene can set.
class Probe : public Component {
    HOST_COMPONENT(Probe)
public:
    // Defaults such as 7, 1.5 and "untitled" let a test tell a field the scene left alone from one
    // set to zero or empty.
    int count = 7;
    float speed = 1.5f;
    bool on = false;
    std::string title = "untitled";
    Mode mode = Mode::Idle;
    Vec3 offset;
    Color tint;
    Object* target = nullptr;
    Object* prefab = nullptr;
    Helper* helper = nullptr;
    Clip* clip = nullptr;
    Mesh* mesh = nullptr;
    std::vector<int> numbers;
    std::vector<float> weights;
    std::vector<std::string> words;
    std::vector<Vec3> points;
    std::vector<Color> colours;
    std::vector<Object*> targets;
    std::vector<Helper*> helpers;
    std::vector<Clip*> clips;
    Bindings onClick;
    Bindings onChange;
};

// Writes a line for each lifecycle call: "awake Probe@Name".
class Recorder : public Component {
    HOST_COMPONENT(Recorder)
public:
    std::string label;
    // An object named Door gives "awake Door"; label plays no part in the line.
    void awake() override { calls().push_back("awake " + object().name()); }
    void start() override { calls().push_back("start " + object().name()); }
    void onDestroy() override { calls().push_back("destroy " + object().name()); }
};

enum class Anchor { TopLeft = 0, Center = 1 };
inline const host::EnumInfo& anchorNames() {
    static const host::EnumInfo names{"Anchor", {{"topLeft", 0}, {"center", 1}}};
    return names;
}

// Answers to the type name RectTransform although the class is Layout, so the name is written out
// by hand.
class Layout : public Component {
public:
    static constexpr const char* kTypeName = "RectTransform";
    const char* typeName() const override { return kTypeName; }
    Anchor anchor = Anchor::TopLeft;
    Vec3 size{100, 100, 0};
    Vec3 position;
};

// Pass false for withLayout when the registry gets RectTransform from elsewhere, as it does from
// registerUi.
inline void registerProbes(host::Registry& r, bool withLayout = true) {
    r.add<Helper>()
        .field("value", &Helper::value)
        .field("link", &Helper::link)
        .op("Retry", &Helper::Retry)
        .op("Add", &Helper::Add)
        .op("Scale", &Helper::Scale)
        .op("Say", &Helper::Say)
        .op("Flag", &Helper::Flag)
        .op("Pick", &Helper::Pick);
    r.add<Probe>()
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("on", &Probe::on)
        .field("title", &Probe::title)
        .enumField("mode", &Probe::mode, modeNames())
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint)
        .field("target", &Probe::target)
        .field("prefab", &Probe::prefab)
        .field("helper", &Probe::helper)
        .field("clip", &Probe::clip)
        .field("mesh", &Probe::mesh)
        .field("numbers", &Probe::numbers)
        .field("weights", &Probe::weights)
        .field("words", &Probe::words)
        .field("points", &Probe::points)
        .field("colours", &Probe::colours)
        .field("targets", &Probe::targets)
        .field("helpers", &Probe::helpers)
        .field("clips", &Probe::clips)
        .field("onClick", &Probe::onClick)
        .field("onChange", &Probe::onChange);
    r.add<Recorder>().field("label", &Recorder::label);
    if (withLayout)
        r.add<Layout>()
            .enumField("anchor", &Layout::anchor, anchorNames())
            .field("size", &Layout::size)
            .field("position", &Layout::position);
}

// No other owner of these objects is kept here, and Probe holds plain pointers, so the store
// should outlive any Probe that uses them.
inline void addAssets(host::Assets& assets) {
    assets.add("clip", "success", std::make_shared<Clip>(Clip{"success"}));
    assets.add("clip", "horn", std::make_shared<Clip>(Clip{"horn"}));
    assets.add("mesh", "cone", std::make_shared<Mesh>(Mesh{"cone"}));
}

// A scenes folder of its own for each test.
class ScenesDir {
public:
    // Needs a running test, since current_test_info() is null outside one. The process id keeps
    // test programs running side by side apart.
    ScenesDir() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised tests have slashes in their names. Left in, they would add folder levels
        // and the parent steps in the destructor would miss their targets.
        for (char& c : name)
            if (c == '/') c = '_';
        root_ = std::filesystem::temp_directory_path() / ("scene_tests_" + std::to_string(getpid())) / name /
                "scenes";
        // Repeating a test in one process reuses the path, so leftovers go first.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~ScenesDir() {
        // The error_code overloads report failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(root_.parent_path(), ec);
        std::filesystem::remove(root_.parent_path().parent_path(), ec);  // only once empty
    }
    std::string root() const { return root_.string(); }
    // Writes `text` at `rel` below the scenes folder; returns the file's path.
    std::string write(const std::string& rel, const std::string& text) const {
        // rel must be relative, because joining an absolute path would discard root_.
        const auto path = root_ / rel;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the path is returned. Binary mode keeps line endings as given.
        std::ofstream(path, std::ios::binary) << text;
        return (root_ / rel).string();
    }

private:
    std::filesystem::path root_;
};

}  // namespace scenetest
