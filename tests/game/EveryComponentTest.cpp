// Every component class the game registers, each in an empty scene of its own: it can be made
// on an object and run, its fields' defaults read back what they set, a copy of a template
// carries every field's value, and every operation can be called on a fresh instance, whatever
// references the scene left unset. Run under the address checker, this is what keeps a missing
// reference from crashing the game.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include "host/Binding.h"
#include "host/Engine.h"
#include "host/Handle.h"
#include "host/Log.h"
#include "host/Registry.h"
#include "host/World.h"

namespace {

using host::ClassInfo;
using host::Component;
using host::FieldKind;
using host::FieldType;
using host::Object;
using host::Value;

constexpr float kDt = 0.05f;
// Past the lookups several components repeat 2 seconds after they start.
constexpr int kPastLookups = 42;

std::unique_ptr<host::Engine> gameEngine() {
    host::Log::instance().setEcho(false);
    return game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
}

// Asked as the tests are listed, before any runs: the log echoes again for the other tests
// of the program.
std::vector<std::string> registeredClasses() {
    std::vector<std::string> names;
    const auto engine = gameEngine();
    for (const ClassInfo* info : engine->registry.all()) names.push_back(info->name);
    host::Log::instance().setEcho(true);
    return names;
}

// The same value: same kind and contents, the same objects and components referred to.
bool same(const Value& a, const Value& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case Value::Kind::None:
            return true;
        case Value::Kind::Bool:
            return a.b == b.b;
        case Value::Kind::Int:
            return a.i == b.i;
        case Value::Kind::Float:
            return a.f == b.f;
        case Value::Kind::String:
            return a.s == b.s;
        case Value::Kind::Vec3:
            return a.v.x == b.v.x && a.v.y == b.v.y && a.v.z == b.v.z;
        case Value::Kind::Color:
            return a.c.r == b.c.r && a.c.g == b.c.g && a.c.b == b.c.b && a.c.a == b.c.a;
        case Value::Kind::Object:
            return a.object == b.object;
        case Value::Kind::Component:
            return a.component == b.component;
        case Value::Kind::Asset:
            return a.asset == b.asset && a.s == b.s;
        case Value::Kind::List:
            if (a.list.size() != b.list.size()) return false;
            for (std::size_t k = 0; k < a.list.size(); ++k)
                if (!same(a.list[k], b.list[k])) return false;
            return true;
    }
    return false;
}

class EveryComponent : public ::testing::TestWithParam<std::string> {
protected:
    EveryComponent() : engine(gameEngine()), world(engine->world) {
        info = engine->registry.find(GetParam());
        // Hidden: what is made below it gets no creation calls (templates, reference targets).
        shelf = world.createObject("Shelf");
        shelf->setActive(false);
        target = world.createObject("Target", shelf);
    }
    ~EveryComponent() override { host::Log::instance().setEcho(true); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(kDt);
    }
    Component* make(Object* on) { return on->addComponent(info->create()); }

    // A value of the type that differs from `current`, or none when the test cannot make one.
    Value other(const FieldType& type, const Value& current) {
        switch (type.kind) {
            case FieldKind::Bool:
                return Value::ofBool(!(current.kind == Value::Kind::Bool && current.b));
            case FieldKind::Int:
                return Value::ofInt(current.i + 3);
            case FieldKind::Float:
                return Value::ofFloat(current.f + 1.25);
            case FieldKind::String:
                return Value::ofString(current.s + "x");
            case FieldKind::Vec3:
                return Value::ofVec3(current.v + host::Vec3(1, 2, 3));
            case FieldKind::Color:
                return Value::ofColor({current.c.r * 0.5f, 0.25f, 0.75f, 0.5f});
            case FieldKind::Enum:
                if (type.enumInfo)
                    for (const auto& [name, number] : type.enumInfo->values)
                        if (current.kind != Value::Kind::Int || number != current.i)
                            return Value::ofInt(number);
                return Value::none();
            case FieldKind::ObjectRef:
                return Value::ofObject(target);
            case FieldKind::ComponentRef: {
                if (Component* c = target->getByType(type.refType)) return Value::ofComponent(c);
                std::unique_ptr<Component> made = engine->registry.create(type.refType);
                if (!made) return Value::none();
                return Value::ofComponent(target->addComponent(std::move(made)));
            }
            case FieldKind::Asset:
                for (const std::string& name : engine->assets.names(type.refType)) {
                    void* asset = engine->assets.find(type.refType, name);
                    if (asset && asset != current.asset)
                        return Value::ofAsset(asset, type.refType + ":" + name);
                }
                return Value::none();
            case FieldKind::List: {
                if (!type.element) return Value::none();
                Value item = other(*type.element, Value::none());
                if (item.kind == Value::Kind::None) return Value::none();
                return Value::ofList({item});
            }
            case FieldKind::Bindings: {
                std::string error;
                bindings.emplace_back();
                if (!host::Binding::resolve(engine->registry, target, nullptr, "SetActive", bindings.back(),
                                            error))
                    return Value::none();
                return Value::ofList({Value::ofAsset(&bindings.back(), "binding")});
            }
        }
        return Value::none();
    }

    std::unique_ptr<host::Engine> engine;
    host::World& world;
    const ClassInfo* info = nullptr;
    Object* shelf = nullptr;
    Object* target = nullptr;
    std::vector<host::Binding> bindings;
};

TEST_P(EveryComponent, MadeOnAnObjectItRuns) {
    ASSERT_NE(info, nullptr);
    Object* o = world.createObject("Subject");
    Component* c = make(o);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::string(c->typeName()), GetParam());
    // Its creation calls may take its object away (a loading screen switches scenes).
    const host::Handle<Object> subject = o;
    frames(kPastLookups);
    if (subject) {
        subject->setActive(false);
        frames(2);
    }
    if (subject) {
        subject->setActive(true);
        frames(2);
    }
    world.destroy(subject.get());
    frames(2);
}

TEST_P(EveryComponent, EachFieldsDefaultReadsBackWhatItSets) {
    ASSERT_NE(info, nullptr);
    Component* c = make(world.createObject("Subject", shelf));
    for (const host::FieldInfo& f : info->fields) {
        SCOPED_TRACE(f.name);
        const Value v = f.get(*c);
        EXPECT_TRUE(same(v, f.defaultValue))
            << v.toString() << " vs the registered " << f.defaultValue.toString();
        std::string error;
        EXPECT_TRUE(f.set(*c, v, error)) << error;
        EXPECT_TRUE(same(f.get(*c), v)) << f.get(*c).toString() << " after setting " << v.toString();
    }
}

TEST_P(EveryComponent, ACopyOfATemplateCarriesEveryFieldsValue) {
    ASSERT_NE(info, nullptr);
    // Hidden itself, so the copy gets no creation calls that could change what it carries.
    Object* original = world.createObject("Template");
    original->setActive(false);
    Component* c = make(original);
    std::vector<std::string> unchanged;
    for (const host::FieldInfo& f : info->fields) {
        SCOPED_TRACE(f.name);
        const Value before = f.get(*c);
        const Value changed = other(f.type, before);
        if (changed.kind == Value::Kind::None) {
            unchanged.push_back(f.name);
            continue;
        }
        std::string error;
        EXPECT_TRUE(f.set(*c, changed, error)) << error;
        if (same(f.get(*c), before)) unchanged.push_back(f.name);
    }
    Object* copy = world.instantiate(*original);
    ASSERT_NE(copy, nullptr);
    Component* copied = copy->getByType(info->name);
    ASSERT_NE(copied, nullptr);
    for (const host::FieldInfo& f : info->fields)
        EXPECT_TRUE(same(f.get(*copied), f.get(*c)))
            << f.name << ": the copy has " << f.get(*copied).toString() << ", the template "
            << f.get(*c).toString();
    // Every field takes another value, or the copy proves nothing about it. These cannot in an
    // empty scene: read-only views, and values bounded by what is not there.
    const std::set<std::string> cannot = {
        "AudioSource.time",                              // no clip playing
        "Camera.targetTexture",                          // no render texture among the assets
        "Dropdown.value",                                // no options to choose from
        "InputField.text",                               // the other content type takes no letters
        "LensFlare.strength",                            // read-only: what the flare shows now
        "LightShafts.shown",                             // read-only
        "PauseMen.started",                              // read-only
        "SemaphoreMovementSide.PassersbiesOnCrosswalk",  // read-only
        "SimpleCar.speed",                               // read-only
        "Slider.value",                                  // held in its range, which the test moves too
        "SteeringWheel.angle",                           // read-only
        "bilgi.deger",                                   // read-only: the page shown
    };
    for (const std::string& n : unchanged)
        EXPECT_TRUE(cannot.count(info->name + "." + n))
            << n << " kept its value: the copy of it is not checked";
}

TEST_P(EveryComponent, EachOperationCanBeCalledOnAFreshInstance) {
    ASSERT_NE(info, nullptr);
    Object* argument = world.createObject("Argument");
    const host::Handle<Object> argumentKept = argument;
    for (const host::OperationInfo& op : info->operations) {
        std::vector<Value> arguments;
        switch (op.arg) {
            case host::ArgKind::None:
                arguments = {Value::none()};
                break;
            case host::ArgKind::Bool:
                arguments = {Value::ofBool(true), Value::ofBool(false)};
                break;
            case host::ArgKind::Int:
                arguments = {Value::ofInt(0), Value::ofInt(1), Value::ofInt(-1)};
                break;
            case host::ArgKind::Float:
                arguments = {Value::ofFloat(0.5), Value::ofFloat(0)};
                break;
            case host::ArgKind::String:
                arguments = {Value::ofString(""), Value::ofString("x")};
                break;
            case host::ArgKind::Object:
                arguments = {Value::ofObject(nullptr), Value::ofObject(argument)};
                break;
        }
        for (Value arg : arguments)
            for (bool started : {true, false}) {
                // A scene an earlier call switched to took the argument object with it.
                if (op.arg == host::ArgKind::Object && arg.object) arg.object = argumentKept.get();
                SCOPED_TRACE(op.name + "(" + arg.toString() + ")" +
                             (started ? "" : " before its creation calls"));
                // Not started: on a hidden object, shown once the call is made.
                Object* o = world.createObject("Subject " + op.name);
                o->setActive(started);
                const host::Handle<Object> subject = o;
                const host::Handle<Component> fresh = make(o);
                if (started) frames(1);
                // Its creation calls may have taken it away (a scene switch, its own clean-up).
                if (Component* c = fresh.get()) op.call(*c, arg);
                if (subject) subject->setActive(true);
                frames(kPastLookups);
                world.destroy(subject.get());
                frames(1);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Registered, EveryComponent, ::testing::ValuesIn(registeredClasses()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
