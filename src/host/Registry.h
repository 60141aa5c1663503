#pragma once
// The one registry of component classes: name, factory, fields (name, type, default) and
// public operations with their argument kind. Scene loading, event bindings, template
// copies, the scenario runner and the maintenance commands all go through it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/Component.h"
#include "host/Object.h"
#include "host/Value.h"

namespace host {

enum class FieldKind { Bool, Int, Float, String, Vec3, Color, Enum, ObjectRef, ComponentRef, Asset, List, Bindings };
enum class ArgKind { None, Bool, Int, Float, String, Object };

const char* fieldKindName(FieldKind kind);
const char* argKindName(ArgKind kind);

// A value as the argument of an int or float operation. The callers check what they are
// given; an event's own value (a slider's, an input's) may still be anything, so what lies
// beyond the type stops at its end instead of converting with undefined result (for an int,
// NaN is 0; a float keeps NaN and the infinities).
int intArgument(const Value& v);
float floatArgument(const Value& v);
// Whether `v` is what an operation taking `kind` accepts from a scene or a script: a whole
// number within 32 bits for int, a number within the float range for float.
bool argumentFits(ArgKind kind, const Value& v);

// Names of an enumeration's values, for fields given by name or number.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* nameOf(int value) const;
    bool valueOf(const std::string& name, int& out) const;
};

struct FieldType {
    // Left implicit so that traits can return a bare braced kind, such as {FieldKind::Bool}, or
    // add the class name as in {FieldKind::ComponentRef, T::kTypeName}.
    FieldType(FieldKind k = FieldKind::Int, std::string ref = {}, const EnumInfo* names = nullptr)
        : kind(k), refType(std::move(ref)), enumInfo(names) {}
    FieldKind kind = FieldKind::Int;
    std::string refType;                 // component class for ComponentRef, asset prefix for Asset ("clip")
    // Not owned: the EnumInfo must outlive each FieldType that points to it.
    const EnumInfo* enumInfo = nullptr;  // for Enum
    // A pointer because a FieldType cannot contain itself by value. Copies of a list type share
    // one element description, and nesting works by recursion: a vector of vectors of int is List,
    // then List, then Int.
    std::shared_ptr<FieldType> element;  // for List
    std::string describe() const;
};

// Objects and components of a template and their copies, for re-pointing references.
struct RefMap {
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;
    // A pointer that is not in the map comes back unchanged, so a reference from a template to
    // something outside it still points to the same object in the copy. Null takes this path too.
    Object* map(Object* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* map(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

// How a C++ field type reads and writes as a Value. Specialised for more types beside
// those types' own headers (colours, key codes, clips, materials...).
template <class T, class Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static FieldType type() { return {FieldKind::Bool}; }
    static Value get(bool x) { return Value::ofBool(x); }
    static bool set(bool& x, const Value& v, std::string& err);
    static void remap(bool&, const RefMap&) {}
};
template <>
struct FieldTraits<int> {
    static FieldType type() { return {FieldKind::Int}; }
    static Value get(int x) { return Value::ofInt(x); }
    static bool set(int& x, const Value& v, std::string& err);
    static void remap(int&, const RefMap&) {}
};
template <>
struct FieldTraits<float> {
    static FieldType type() { return {FieldKind::Float}; }
    static Value get(float x) { return Value::ofFloat(x); }
    static bool set(float& x, const Value& v, std::string& err);
    static void remap(float&, const RefMap&) {}
};
template <>
struct FieldTraits<std::string> {
    static FieldType type() { return {FieldKind::String}; }
    static Value get(const std::string& x) { return Value::ofString(x); }
    static bool set(std::string& x, const Value& v, std::string& err);
    static void remap(std::string&, const RefMap&) {}
};
template <>
struct FieldTraits<Vec3> {
    static FieldType type() { return {FieldKind::Vec3}; }
    static Value get(Vec3 x) { return Value::ofVec3(x); }
    static bool set(Vec3& x, const Value& v, std::string& err);
    static void remap(Vec3&, const RefMap&) {}
};
template <>
struct FieldTraits<Color> {
    static FieldType type() { return {FieldKind::Color}; }
    static Value get(Color x) { return Value::ofColor(x); }
    static bool set(Color& x, const Value& v, std::string& err);
    static void remap(Color&, const RefMap&) {}
};
template <>
struct FieldTraits<Object*> {
    static FieldType type() { return {FieldKind::ObjectRef}; }
    static Value get(Object* x) { return Value::ofObject(x); }
    static bool set(Object*& x, const Value& v, std::string& err);
    static void remap(Object*& x, const RefMap& m) { x = m.map(x); }
};
// The enable_if keeps this to pointers to classes derived from Component. T must be a complete
// type where this is used, because is_base_of, the casts and T::kTypeName all need its definition.
template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static FieldType type() { return {FieldKind::ComponentRef, T::kTypeName}; }
    static Value get(T* x) { return Value::ofComponent(x); }
    // Accepts a component, an object carrying one, or None to clear the reference. On failure x
    // keeps its old value and err says what was expected.
    static bool set(T*& x, const Value& v, std::string& err) {
        if (v.kind == Value::Kind::None) {
            x = nullptr;
            return true;
        }
        if (v.kind == Value::Kind::Object && v.object) {
            if (T* t = v.object->get<T>()) {
                x = t;
                return true;
            }
            err = std::string("object ") + v.object->path() + " has no " + T::kTypeName;
            return false;
        }
        if (v.kind != Value::Kind::Component) {
            err = std::string("expected a reference to a ") + T::kTypeName;
            return false;
        }
        // The dynamic_cast also accepts a class derived from T. If the component is of some other
        // class, its object is asked for a T instead, so naming any component of an object can
        // reach the T beside it.
        T* t = dynamic_cast<T*>(v.component);
        if (!t && v.component) t = v.component->object().template get<T>();
        // A Component value holding null gets past this check with t still null, so it clears the
        // reference just as None does.
        if (!t && v.component) {
            err = std::string("expected a ") + T::kTypeName + ", got " + v.component->typeName();
            return false;
        }
        x = t;
        return true;
    }
    // The cast back to T* is unchecked. It holds as long as RefMap pairs each component with a
    // copy of the same class.
    static void remap(T*& x, const RefMap& m) { x = static_cast<T*>(m.map(static_cast<Component*>(x))); }
};
template <class T>
struct FieldTraits<std::vector<T>> {
    static FieldType type() {
        FieldType t{FieldKind::List};
        t.element = std::make_shared<FieldType>(FieldTraits<T>::type());
        return t;
    }
    static Value get(const std::vector<T>& xs) {
        std::vector<Value> out;
        out.reserve(xs.size());
        for (const auto& x : xs) out.push_back(FieldTraits<T>::get(x));
        return Value::ofList(std::move(out));
    }
    static bool set(std::vector<T>& xs, const Value& v, std::string& err) {
        if (v.kind != Value::Kind::List) {
            err = "expected a list";
            return false;
        }
        // Filled on the side and moved into xs at the end, so one bad item leaves the old list
        // whole.
        std::vector<T> out(v.list.size());
        for (std::size_t k = 0; k < v.list.size(); ++k) {
            T item{};
            if (!FieldTraits<T>::set(item, v.list[k], err)) {
                // Each level of nesting puts its own index in front: a bad first entry in the
                // second inner list reads "item 1: item 0: ...". Indices count from zero.
                err = "item " + std::to_string(k) + ": " + err;
                return false;
            }
            out[k] = std::move(item);
        }
        xs = std::move(out);
        return true;
    }
    // Recurses into the items, so a list of references is re-pointed one by one, while for plain
    // values such as int the call does nothing.
    static void remap(std::vector<T>& xs, const RefMap& m) {
        for (auto& x : xs) FieldTraits<T>::remap(x, m);
    }
};

struct FieldInfo {
    std::string name;
    FieldType type;
    Value defaultValue;
    bool required = false;  // a scene must set it (no class declares any yet)
    std::function<Value(const Component&)> get;
    std::function<bool(Component&, const Value&, std::string&)> set;
    std::function<void(Component&, const Component&)> copy;
    std::function<void(Component&, const RefMap&)> remap;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Value&)> call;
};

struct ClassInfo {
    std::string name;
    std::string
        sourceFile;  // the header it lives in, from the source folder: "src/missions/ParkingManager.h"
    std::function<std::unique_ptr<Component>()> create;
    std::size_t instanceBytes = 0;  // the size of one component of the class
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    const FieldInfo* field(const std::string& name) const;
    const OperationInfo* operation(const std::string& name) const;
};

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // C may be a base of T, because a pointer to an inherited member has the base's type; this
    // lets a class register members it inherits.
    template <class M, class C>
    ClassBuilder& field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another class");
        FieldInfo f;
        f.name = name;
        f.type = FieldTraits<M>::type();
        {
            // The default is read from a freshly built T, so it cannot drift from the member's
            // initialiser. T therefore needs a default constructor that works on its own, and that
            // constructor runs once for each field registered.
            T sample;
            f.defaultValue = FieldTraits<M>::get(sample.*member);
        }
        f.get = [member](const Component& c) { return FieldTraits<M>::get(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const Value& v, std::string& err) {
            return FieldTraits<M>::set(static_cast<T&>(c).*member, v, err);
        };
        // Assigns the member directly instead of going through Value, so nothing is converted on
        // the way. Pointers are copied as they are.
        f.copy = [member](Component& dst, const Component& src) {
            static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
        };
        f.remap = [member](Component& c, const RefMap& m) { FieldTraits<M>::remap(static_cast<T&>(c).*member, m); };
        add(std::move(f));
        return *this;
    }

    // An enumeration stored as its C++ enum type, given in scenes by name or number.
    template <class E, class C>
    ClassBuilder& enumField(const std::string& name, E C::*member, const EnumInfo& names) {
        static_assert(std::is_enum_v<E> && std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        // Keeps the address of names, and the setter below captures it by reference as well, so
        // the EnumInfo passed in must live as long as the registration, not be a temporary.
        f.type = {FieldKind::Enum, "", &names};
        {
            T sample;
            f.defaultValue = Value::ofInt(static_cast<int>(sample.*member));
        }
        // Reads back as the number, not the name; a caller that wants the name has to look it up
        // through the type's enumInfo.
        f.get = [member](const Component& c) { return Value::ofInt(static_cast<int>(static_cast<const T&>(c).*member)); };
        f.set = [member, &names](Component& c, const Value& v, std::string& err) {
            int n = 0;
            if (!enumFromValue(names, v, n, err)) return false;
            static_cast<T&>(c).*member = static_cast<E>(n);
            return true;
        };
        f.copy = [member](Component& dst, const Component& src) {
            static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
        };
        f.remap = [](Component&, const RefMap&) {};
        add(std::move(f));
        return *this;
    }

    // A field reached through accessors (for values that need work when they change).
    template <class M>
    ClassBuilder& property(const std::string& name, std::function<M(const T&)> getter,
                           std::function<void(T&, const M&)> setter) {
        FieldInfo f;
        f.name = name;
        f.type = FieldTraits<M>::type();
        {
            T sample;
            // The getter runs here on a sample that nothing in this function has attached to an
            // object, so it must not depend on one.
            f.defaultValue = FieldTraits<M>::get(getter(sample));
        }
        f.get = [getter](const Component& c) { return FieldTraits<M>::get(getter(static_cast<const T&>(c))); };
        f.set = [setter](Component& c, const Value& v, std::string& err) {
            // Converted into a local first: if the value does not fit, the setter is not called
            // and the component stays as it was.
            M m{};
            if (!FieldTraits<M>::set(m, v, err)) return false;
            setter(static_cast<T&>(c), m);
            return true;
        };
        // Goes through the setter, so whatever work it does on a change also happens on the copy.
        f.copy = [getter, setter](Component& dst, const Component& src) {
            setter(static_cast<T&>(dst), getter(static_cast<const T&>(src)));
        };
        // The accessors give no direct access to the stored value, so it is fetched, re-pointed
        // and set again. The setter runs even when the value did not change.
        f.remap = [getter, setter](Component& c, const RefMap& m) {
            M value = getter(static_cast<T&>(c));
            FieldTraits<M>::remap(value, m);
            setter(static_cast<T&>(c), value);
        };
        add(std::move(f));
        return *this;
    }

    template <class C>
    ClassBuilder& op(const std::string& name, void (C::*fn)()) {
        return addOp(name, ArgKind::None, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); });
    }
    template <class C>
    ClassBuilder& op(const std::string& name, void (C::*fn)(bool)) {
        return addOp(name, ArgKind::Bool, [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(v.number() != 0); });
    }
    template <class C>
    ClassBuilder& op(const std::string& name, void (C::*fn)(int)) {
        return addOp(name, ArgKind::Int,
                     [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(intArgument(v)); });
    }
    template <class C>
    ClassBuilder& op(const std::string& name, void (C::*fn)(float)) {
        return addOp(name, ArgKind::Float,
                     [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(floatArgument(v)); });
    }
    template <class C>
    ClassBuilder& op(const std::string& name, void (C::*fn)(const std::string&)) {
        return addOp(name, ArgKind::String, [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(v.s); });
    }
    template <class C>
    ClassBuilder& op(const std::string& name, void (C::*fn)(Object*)) {
        return addOp(name, ArgKind::Object, [fn](Component& c, const Value& v) {
            Object* o = v.object ? v.object : (v.component ? &v.component->object() : nullptr);
            (static_cast<T&>(c).*fn)(o);
        });
    }

private:
    static bool enumFromValue(const EnumInfo& names, const Value& v, int& out, std::string& err);
    void add(FieldInfo f);
    ClassBuilder& addOp(const std::string& name, ArgKind arg, std::function<void(Component&, const Value&)> call) {
        // Operations are told apart by name alone, not by argument kind: registering "play" first
        // without an argument and then with an int leaves just the int one, in the old position.
        for (auto& o : info_.operations)
            if (o.name == name) {
                o = {name, arg, std::move(call)};
                return *this;
            }
        info_.operations.push_back({name, arg, std::move(call)});
        return *this;
    }
    ClassInfo& info_;
};

// A plain function, so its body needs no template and is shared by all instantiations. It is
// declared after the class, which is why enumFromValue is defined below it instead of inside.
bool enumValueFrom(const EnumInfo& names, const Value& v, int& out, std::string& err);

template <class T>
bool ClassBuilder<T>::enumFromValue(const EnumInfo& names, const Value& v, int& out, std::string& err) {
    return enumValueFrom(names, v, out, err);
}

template <class T>
void ClassBuilder<T>::add(FieldInfo f) {
    // A second registration under the same name replaces the first in place, so the field order
    // stays put. This is how a derived class overrides a field it took from its base.
    for (auto& existing : info_.fields)
        if (existing.name == f.name) {
            existing = std::move(f);
            return;
        }
    info_.fields.push_back(std::move(f));
}

class Registry {
public:
    Registry();

    // Registers a component class; every class also gets the field "enabled".
    template <class T>
    ClassBuilder<T> add() {
        ClassInfo& info = classes_[T::kTypeName];
        info.name = T::kTypeName;
        if constexpr (requires { T::kSourceFile; }) info.sourceFile = sourceFileName(T::kSourceFile);
        info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.instanceBytes = sizeof(T);
        ClassBuilder<T> b(info);
        b.template property<bool>(
            "enabled", [](const T& c) { return c.enabled(); }, [](T& c, const bool& on) { c.setEnabled(on); });
        return b;
    }
    // A class registered under its own name that also carries the fields and
    // operations of an already registered base class.
    template <class T, class Base>
    ClassBuilder<T> addDerived() {
        static_assert(std::is_base_of_v<Base, T>);
        const ClassInfo* base = find(Base::kTypeName);
        ClassBuilder<T> b = add<T>();
        if (base) {
            ClassInfo& info = classes_[T::kTypeName];
            for (auto& f : base->fields)
                if (!info.field(f.name)) info.fields.push_back(f);
            for (auto& o : base->operations)
                if (!info.operation(o.name)) info.operations.push_back(o);
        }
        return b;
    }

    const ClassInfo* find(const std::string& name) const;
    const ClassInfo* of(const Component& c) const { return find(c.typeName()); }
    // A path as the compiler gave it (absolute, or relative to the build folder), from the
    // last "src" folder on: "../../src/host/ui/Label.h" gives "src/host/ui/Label.h".
    static std::string sourceFileName(const std::string& compiledPath);
    std::vector<const ClassInfo*> all() const;

    std::unique_ptr<Component> create(const std::string& name) const;
    // A fresh component with the same registered field values (references not yet re-pointed).
    std::unique_ptr<Component> clone(const Component& original) const;

private:
    // A map with stable nodes matters here: builders hold references into it, and adding further
    // classes must not move the ClassInfo they are filling.
    std::map<std::string, ClassInfo> classes_;
};

}  // namespace host
