#pragma once
// What the registry holds about component classes, for people and for tools: each class with
// the file it lives in, its fields (kind, default, whether a scene must set it) and its
// operations with their argument kind.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/Registry.h"

namespace host {

// {"components": [{"name", "file", "fields": [{"name", "kind", "type", "default",
// "required", ...}], "operations": [{"name", "argument"}]}]}, in the order given.
nlohmann::ordered_json registryJson(const std::vector<const ClassInfo*>& classes);
// The same as lines of text, a block a class.
std::string registryText(const std::vector<const ClassInfo*>& classes);

// A field's value as a scene file would write it (enums by name, assets as "clip:NAME").
nlohmann::ordered_json valueJson(const Value& value, const FieldType& type);

}  // namespace host
