/*
 * Turns loosely typed Values into the C++ types that component fields and operations take, and
 * looks component classes up by name. The set functions share one contract: they return true with
 * the target written, or false with a reason in err and the target left as it was. Operation
 * arguments work differently: argumentFits judges whether a value is acceptable, while intArgument
 * and floatArgument cannot refuse one and clamp it instead. Registry holds the classes in a map
 * filled by its add templates, and create and clone build components from the factories and fields
 * registered there.
 */
#include "host/Registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

namespace {
// A number a float holds: larger ones would silently become infinity (and a plain
// conversion of them is undefined), which the physics then turns into NaN.
bool floatOf(const Value& v, float& out, std::string& err) {
    // Compared as doubles, before the cast: 1e39 is finite as a double but above the float maximum
    // of about 3.4e38, so it is refused here and out keeps its old value.
    const double n = v.number();
    if (!std::isfinite(n) || std::fabs(n) > static_cast<double>(std::numeric_limits<float>::max())) {
        err = "number out of the float range";
        return false;
    }
    out = static_cast<float>(n);
    return true;
}
}  // namespace

// Clamps in the wide type first and narrows afterwards, so the cast stays defined: an Int of
// 5000000000 gives 2147483647. A fraction is cut towards zero, so 2.7 gives 2 and -2.7 gives -2.
int intArgument(const Value& v) {
    if (v.kind == Value::Kind::Int)
        return static_cast<int>(
            std::clamp<std::int64_t>(v.i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const double n = v.number();
    // Must come before the clamp: NaN compares false with both bounds, so std::clamp would hand it
    // on to the cast.
    if (std::isnan(n)) return 0;
    return static_cast<int>(std::clamp(n, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// A finite number past the range stops at the largest float of its sign, so -1e39 becomes about
// -3.4e38 and not minus infinity.
float floatArgument(const Value& v) {
    const double n = v.number();
    // Not a number and the infinities are floats too; only a finite number past the range
    // would convert with undefined result.
    if (!std::isfinite(n)) return static_cast<float>(n);
    const double most = static_cast<double>(std::numeric_limits<float>::max());
    return static_cast<float>(std::clamp(n, -most, most));
}

// Stricter than the conversions above, which would cut or clamp: for Int, 3.0 fits but 3.5 and
// 3000000000 do not, and a Bool is refused for both number kinds. Infinity equals its own floor,
// so only the range comparison keeps it out.
bool argumentFits(ArgKind kind, const Value& v) {
    switch (kind) {
        case ArgKind::Int:
            if (v.kind == Value::Kind::Int)
                return v.i >= std::numeric_limits<int>::min() && v.i <= std::numeric_limits<int>::max();
            return v.kind == Value::Kind::Float && std::floor(v.f) == v.f &&
                   v.f >= static_cast<double>(std::numeric_limits<int>::min()) &&
                   v.f <= static_cast<double>(std::numeric_limits<int>::max());
        case ArgKind::Float:
            return (v.kind == Value::Kind::Int || v.kind == Value::Kind::Float) &&
                   std::isfinite(v.number()) &&
                   std::fabs(v.number()) <= static_cast<double>(std::numeric_limits<float>::max());
        case ArgKind::Bool:
            return v.kind == Value::Kind::Bool;
        case ArgKind::String:
            return v.kind == Value::Kind::String;
        case ArgKind::Object:
            // None is accepted as "no object". A Component is accepted because the operation
            // wrapper in ClassBuilder passes on the object that owns it.
            return v.kind == Value::Kind::Object || v.kind == Value::Kind::Component ||
                   v.kind == Value::Kind::None;
        case ArgKind::None:
            return v.kind == Value::Kind::None;
    }
    return false;
}

// The names also appear in the registry report as each field's "kind", so renaming one changes
// that output. The "?" after the switch is reached only by a number that is none of the
// enumerators.
const char* fieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "string";
        case FieldKind::Vec3: return "vector";
        case FieldKind::Color: return "colour";
        case FieldKind::Enum: return "enum";
        case FieldKind::ObjectRef: return "object";
        case FieldKind::ComponentRef: return "component";
        case FieldKind::Asset: return "asset";
        case FieldKind::List: return "list";
        case FieldKind::Bindings: return "event bindings";
    }
    return "?";
}

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "none";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "object";
    }
    return "?";
}

// Lists recurse into their element type, so a list of lists of floats reads "list of list of
// float". A missing element or enumInfo is tolerated and gives a vaguer text.
std::string FieldType::describe() const {
    switch (kind) {
        case FieldKind::ComponentRef: return "reference to " + refType;
        case FieldKind::Asset: return refType + " asset";
        case FieldKind::Enum: return enumInfo ? "enum " + enumInfo->name : "enum";
        case FieldKind::List: return "list of " + (element ? element->describe() : std::string("?"));
        default: return fieldKindName(kind);
    }
}

// When two names share a number, the first one listed wins. The pointer leads into values, so it
// lasts only while that vector is unchanged.
const std::string* EnumInfo::nameOf(int value) const {
    for (auto& [n, v] : values)
        if (v == value) return &n;
    return nullptr;
}

// The match is exact, including case, and out is written only when a name is found.
bool EnumInfo::valueOf(const std::string& wanted, int& out) const {
    for (auto& [n, v] : values)
        if (n == wanted) {
            out = v;
            return true;
        }
    return false;
}

// Takes a name, or a number that is whole: with values 0, 1 and 2, the float 2.0 gives 2, 7 is an
// unknown number, and 1.5 falls through to the last error.
bool enumValueFrom(const EnumInfo& names, const Value& v, int& out, std::string& err) {
    if (v.kind == Value::Kind::String) {
        if (names.valueOf(v.s, out)) return true;
        err = "unknown " + names.name + " value \"" + v.s + "\"";
        return false;
    }
    if (v.kind == Value::Kind::Int || (v.kind == Value::Kind::Float && std::floor(v.f) == v.f)) {
        // Only the numbers of the enumeration's values: any other (or one beyond 32 bits) is
        // no value of it, and would reach code that only knows those.
        const double n = v.number();
        // The range test has to precede the cast to int inside nameOf's argument, as casting a
        // double beyond 32 bits is undefined.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() &&
            names.nameOf(static_cast<int>(n))) {
            out = static_cast<int>(n);
            return true;
        }
        err = "unknown " + names.name + " number " + v.toString();
        return false;
    }
    err = "expected a " + names.name + " name or number";
    return false;
}

bool FieldTraits<bool>::set(bool& x, const Value& v, std::string& err) {
    if (v.kind != Value::Kind::Bool) {
        err = "expected true or false";
        return false;
    }
    x = v.b;
    return true;
}

// Whole floats such as 4.0 are accepted, 4.5 is not. Going through double loses nothing that
// matters, since a double holds each 32-bit number exactly and larger ones are refused anyway.
bool FieldTraits<int>::set(int& x, const Value& v, std::string& err) {
    double n = 0;
    if (v.kind == Value::Kind::Int)
        n = static_cast<double>(v.i);
    else if (v.kind == Value::Kind::Float && std::floor(v.f) == v.f)
        n = v.f;
    else {
        err = "expected a whole number";
        return false;
    }
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        err = "number out of range for a 32-bit integer";
        return false;
    }
    x = static_cast<int>(n);
    return true;
}

bool FieldTraits<float>::set(float& x, const Value& v, std::string& err) {
    if (v.kind != Value::Kind::Int && v.kind != Value::Kind::Float) {
        err = "expected a number";
        return false;
    }
    return floatOf(v, x, err);
}

bool FieldTraits<std::string>::set(std::string& x, const Value& v, std::string& err) {
    if (v.kind != Value::Kind::String) {
        err = "expected a text";
        return false;
    }
    x = v.s;
    return true;
}

bool FieldTraits<Vec3>::set(Vec3& x, const Value& v, std::string& err) {
    if (v.kind == Value::Kind::Vec3) {
        x = v.v;
        return true;
    }
    if (v.kind == Value::Kind::List && (v.list.size() == 2 || v.list.size() == 3)) {
        // Filled aside so that a bad later item leaves x untouched. A list of two numbers keeps
        // the 0 for z: [3, 4] gives (3, 4, 0).
        float c[3] = {0, 0, 0};
        for (std::size_t k = 0; k < v.list.size(); ++k) {
            if (!v.list[k].isNumber() || v.list[k].kind == Value::Kind::Bool) {
                err = "expected a vector of numbers";
                return false;
            }
            if (!floatOf(v.list[k], c[k], err)) {
                // Items count from 0. A surrounding list field adds its own prefix, giving for
                // example "item 2: item 0: number out of the float range".
                err = "item " + std::to_string(k) + ": " + err;
                return false;
            }
        }
        x = Vec3(c[0], c[1], c[2]);
        return true;
    }
    err = "expected a vector [x, y, z]";
    return false;
}

bool FieldTraits<Color>::set(Color& x, const Value& v, std::string& err) {
    if (v.kind == Value::Kind::Color) {
        x = v.c;
        return true;
    }
    if (v.kind == Value::Kind::List && (v.list.size() == 3 || v.list.size() == 4)) {
        // Alpha starts at 1, so a list of three numbers is opaque. The numbers are not limited to
        // 0..1.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t k = 0; k < v.list.size(); ++k) {
            if (v.list[k].kind != Value::Kind::Int && v.list[k].kind != Value::Kind::Float) {
                err = "expected a colour of numbers";
                return false;
            }
            if (!floatOf(v.list[k], c[k], err)) {
                err = "item " + std::to_string(k) + ": " + err;
                return false;
            }
        }
        x = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    if (v.kind == Value::Kind::String && (v.s.size() == 7 || v.s.size() == 9) && v.s[0] == '#') {
        // Reads two hex digits starting at index at. For "#ff8000" the pairs are 255, 128 and 0,
        // giving 1, about 0.502 and 0. The length check above keeps the indices inside the text.
        auto hex = [&](std::size_t at, float& out) {
            int n = 0;
            for (std::size_t k = at; k < at + 2; ++k) {
                char ch = v.s[k];
                int d = (ch >= '0' && ch <= '9') ? ch - '0'
                        : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                        : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                   : -1;
                if (d < 0) return false;
                n = n * 16 + d;
            }
            out = static_cast<float>(n) / 255.0f;
            return true;
        };
        // Parsed into a separate colour, so a bad digit in a later pair cannot leave x half
        // changed. With seven characters, c.a stays as a default Color has it.
        Color c;
        if (hex(1, c.r) && hex(3, c.g) && hex(5, c.b) && (v.s.size() == 7 || hex(7, c.a))) {
            x = c;
            return true;
        }
    }
    err = "expected a colour [r, g, b, a], \"#rrggbb\" or \"#rrggbbaa\"";
    return false;
}

bool FieldTraits<Object*>::set(Object*& x, const Value& v, std::string& err) {
    if (v.kind == Value::Kind::None) {
        x = nullptr;
        return true;
    }
    if (v.kind == Value::Kind::Object) {
        x = v.object;
        return true;
    }
    // A component stands for the object it belongs to; a null component clears the reference, as
    // None does.
    if (v.kind == Value::Kind::Component) {
        x = v.component ? &v.component->object() : nullptr;
        return true;
    }
    err = "expected a reference to an object";
    return false;
}

// The pointer leads into the fields vector, so registering further fields for the class can
// invalidate it.
const FieldInfo* ClassInfo::field(const std::string& wanted) const {
    for (auto& f : fields)
        if (f.name == wanted) return &f;
    return nullptr;
}

const OperationInfo* ClassInfo::operation(const std::string& wanted) const {
    for (auto& o : operations)
        if (o.name == wanted) return &o;
    return nullptr;
}

Registry::Registry() = default;

std::string Registry::sourceFileName(const std::string& compiledPath) {
    std::string path = compiledPath;
    for (char& ch : path)
        if (ch == '\\') ch = '/';
    // The last match counts, so "/home/src/game/src/host/A.h" gives "src/host/A.h". The + 1 drops
    // the leading slash. A path without "/src/", even one that starts with "src/", comes back
    // whole, with forward slashes.
    const std::size_t at = path.rfind("/src/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Null for an unknown name. Map entries do not move, so the pointer stays valid while further
// classes are registered.
const ClassInfo* Registry::find(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

// Comes out sorted by class name, as the map is, whatever the order of registration.
std::vector<const ClassInfo*> Registry::all() const {
    std::vector<const ClassInfo*> out;
    for (auto& [name, info] : classes_) out.push_back(&info);
    return out;
}

std::unique_ptr<Component> Registry::create(const std::string& name) const {
    const ClassInfo* info = find(name);
    return info ? info->create() : nullptr;
}

// Makes a new component and runs each registered field's copy: member fields are assigned,
// properties go through their getter and setter. Anything not registered keeps its constructed
// value. The copy functions static_cast both sides to the registered class, so typeName() must
// name a class the original really is. An unregistered name gives null.
std::unique_ptr<Component> Registry::clone(const Component& original) const {
    const ClassInfo* info = of(original);
    if (!info) return nullptr;
    std::unique_ptr<Component> copy = info->create();
    for (auto& f : info->fields) f.copy(*copy, original);
    return copy;
}

}  // namespace host
