/*
 * Describes the registered component classes, with their fields, defaults and operations, as JSON
 * or as readable text. registryJson and registryText walk the same ClassInfo list, whose pointers
 * must not be null, and print classes in the order given. Both pass a default value along with its
 * FieldType, since the value alone does not tell that an integer is an enum value. valueText
 * formats floats, vectors, colours and lists itself and leaves the other kinds to valueJson, so a
 * change there shows in both outputs.
 */
#include "host/RegistryReport.h"

#include <cstdlib>

#include "host/Component.h"
#include "host/Object.h"

namespace host {

namespace {

// Floats as the shortest text that reads back the same ("0.3", not 0.30000001192092896).
nlohmann::ordered_json number(float x) {
    // Reading the text back gives the double nearest to 0.3, which JSON then writes as 0.3;
    // returning x itself would widen the float and show its rounding error.
    return std::strtod(floatText(x).c_str(), nullptr);
}

// registryJson merges these keys into the field's own object, so none of them may be "name",
// "default" or "required". A list describes its element the same way under "element", to whatever
// depth the lists nest.
nlohmann::ordered_json typeJson(const FieldType& type) {
    nlohmann::ordered_json t = {{"kind", fieldKindName(type.kind)}, {"type", type.describe()}};
    if (type.kind == FieldKind::ComponentRef) t["component"] = type.refType;
    if (type.kind == FieldKind::Asset) t["asset"] = type.refType;
    if (type.kind == FieldKind::Enum && type.enumInfo) {
        // In the loop below, number is the enumerator's integer and hides the function of that
        // name.
        nlohmann::ordered_json values = nlohmann::ordered_json::array();
        for (const auto& [name, number] : type.enumInfo->values)
            values.push_back({{"name", name}, {"value", number}});
        t["values"] = values;
    }
    if (type.kind == FieldKind::List && type.element) t["element"] = typeJson(*type.element);
    return t;
}

// As valueJson, but numbers as the game shows them ("12", not "12.0") and texts other than
// string values without quotes.
std::string valueText(const Value& value, const FieldType& type) {
    auto list = [](std::initializer_list<float> xs) {
        std::string out;
        for (float x : xs) out += (out.empty() ? "[" : ", ") + floatText(x);
        return out + "]";
    };
    switch (value.kind) {
        case Value::Kind::Float:
            return floatText(static_cast<float>(value.f));
        case Value::Kind::Vec3:
            return list({value.v.x, value.v.y, value.v.z});
        case Value::Kind::Color:
            return list({value.c.r, value.c.g, value.c.b, value.c.a});
        case Value::Kind::List: {
            // Without an element type the list's own type is handed down, so the items still have
            // a type to be read with.
            const FieldType& element = type.element ? *type.element : type;
            std::string out = "[";
            for (std::size_t k = 0; k < value.list.size(); ++k)
                out += (k ? ", " : "") + valueText(value.list[k], element);
            return out + "]";
        }
        default:
            break;
    }
    // Enum names, object paths and asset names arrive as JSON strings although the value is not a
    // String, and are returned bare. A real String keeps its quotes and escapes, so an empty text
    // stays visible as "".
    const nlohmann::ordered_json j = valueJson(value, type);
    if (j.is_string() && value.kind != Value::Kind::String) return j.get<std::string>();
    // With the replace handler, bytes that are not valid UTF-8 become the replacement character;
    // the default handler would throw and end the report.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

nlohmann::ordered_json valueJson(const Value& value, const FieldType& type) {
    switch (value.kind) {
        case Value::Kind::None:
            return nullptr;
        case Value::Kind::Bool:
            return value.b;
        case Value::Kind::Int:
            // An enum number is shown by its name; one that has no name falls through to the plain
            // number.
            if (type.kind == FieldKind::Enum && type.enumInfo)
                if (const std::string* name = type.enumInfo->nameOf(static_cast<int>(value.i))) return *name;
            return value.i;
        case Value::Kind::Float:
            return number(static_cast<float>(value.f));
        case Value::Kind::String:
            return value.s;
        case Value::Kind::Vec3:
            return nlohmann::ordered_json::array({number(value.v.x), number(value.v.y), number(value.v.z)});
        case Value::Kind::Color:
            return nlohmann::ordered_json::array(
                {number(value.c.r), number(value.c.g), number(value.c.b), number(value.c.a)});
        case Value::Kind::Object:
            // A null object, component or asset gives JSON null, the same as None, so a reader
            // cannot tell them apart by the value and needs the field's "kind".
            if (!value.object) return nullptr;
            return value.object->path();
        case Value::Kind::Component:
            if (!value.component) return nullptr;
            // The owner's path and the class name joined by "#", as an object's path alone would
            // not say which of its components is meant.
            return value.component->object().path() + "#" + value.component->typeName();
        case Value::Kind::Asset:
            if (!value.asset) return nullptr;
            return value.s;
        case Value::Kind::List: {
            nlohmann::ordered_json out = nlohmann::ordered_json::array();
            const FieldType& element = type.element ? *type.element : type;
            for (const Value& item : value.list) out.push_back(valueJson(item, element));
            return out;
        }
    }
    return nullptr;
}

nlohmann::ordered_json registryJson(const std::vector<const ClassInfo*>& classes) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ClassInfo* info : classes) {
        nlohmann::ordered_json fields = nlohmann::ordered_json::array();
        for (const FieldInfo& f : info->fields) {
            nlohmann::ordered_json field = {{"name", f.name}};
            // Adds the type's keys after "name". ordered_json keeps keys in the order they were
            // inserted, so this sequence is also the order in the output.
            field.update(typeJson(f.type));
            field["default"] = valueJson(f.defaultValue, f.type);
            field["required"] = f.required;
            fields.push_back(field);
        }
        nlohmann::ordered_json operations = nlohmann::ordered_json::array();
        for (const OperationInfo& o : info->operations)
            operations.push_back({{"name", o.name}, {"argument", argKindName(o.arg)}});
        list.push_back({{"name", info->name},
                        {"file", info->sourceFile},
                        {"fields", fields},
                        {"operations", operations}});
    }
    return {{"components", list}};
}

// A field becomes a line such as "    speed: float = 12", and an operation "    setSpeed(float)",
// or just its name when it takes no argument. A blank line separates classes, with none before the
// first.
std::string registryText(const std::vector<const ClassInfo*>& classes) {
    std::string out;
    for (const ClassInfo* info : classes) {
        if (!out.empty()) out += "\n";
        out += info->name + "  " + info->sourceFile + "\n";
        out += "  fields:\n";
        for (const FieldInfo& f : info->fields)
            out += "    " + f.name + ": " + f.type.describe() + " = " + valueText(f.defaultValue, f.type) +
                   (f.required ? "  (required)" : "") + "\n";
        if (info->operations.empty()) {
            out += "  operations: none\n";
            continue;
        }
        out += "  operations:\n";
        for (const OperationInfo& o : info->operations)
            out += "    " + o.name +
                   (o.arg == ArgKind::None ? std::string() : std::string("(") + argKindName(o.arg) + ")") +
                   "\n";
    }
    return out;
}

}  // namespace host
