/*
 * Turns a JSON settings file into a flat map from dotted names to texts, which the getters
 * interpret at lookup. Loading goes from the bounded file reader to the JSON parser and then to a
 * recursive walk that fills a fresh map. That map takes the place of the held one only after the
 * whole walk succeeds, so a failed load leaves the earlier settings as they were.
 */
#include "host/GameConfig.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "host/FileRead.h"
#include "host/scene/JsonPositions.h"
#include "host/ui/Utf8.h"

namespace host {

namespace {

// Where a value of the settings file is, for errors: "FILE:LINE:COLUMN".
std::string placeOf(const JsonDocument& doc, const std::string& source, std::size_t offset) {
    int line = 0, column = 0;
    doc.lineColumn(offset, line, column);
    return source + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// Every leaf of the document under its dotted name; numbers and booleans keep their JSON
// text. The parse bounds the nesting, so the walk recurses at most that deep.
bool flatten(const JsonDocument& doc, const JsonNode& node, const std::string& name,
             const std::string& source, std::map<std::string, std::string>& out, std::string& error) {
    switch (node.type) {
        case JsonNode::Type::Object:
            for (const JsonNode& m : node.items()) {
                const std::string key(m.key());
                // With dots allowed, {"a.b": 1} and {"a": {"b": 1}} would both claim the name
                // "a.b".
                if (key.empty() || key.find('.') != std::string::npos) {
                    error = placeOf(doc, source, m.keyOffset) + ": the name " + quotedJsonText(key, 100) +
                            " under \"" + name + "\" is empty or holds a \".\"";
                    return false;
                }
                // Only the root has an empty name, so first-level keys get no leading dot: {"ads":
                // {"fill": 1}} is stored as "ads.fill".
                if (!flatten(doc, m, name.empty() ? key : name + "." + key, source, out, error)) return false;
            }
            return true;
        case JsonNode::Type::String:
            out[name] = std::string(node.str());
            return true;
        case JsonNode::Type::Bool:
            out[name] = node.b ? "true" : "false";
            return true;
        case JsonNode::Type::Int:
            out[name] = std::to_string(node.i);
            return true;
        case JsonNode::Type::Float:
            // Settings are read as game numbers; one past the float range would turn infinite
            // (and its conversion is undefined).
            if (std::fabs(node.f) > static_cast<double>(std::numeric_limits<float>::max())) {
                error = placeOf(doc, source, node.offset) + ": " + name + ": number out of the float range";
                return false;
            }
            out[name] = node.shortText();
            return true;
        // Arrays and null end here; one of them anywhere fails the whole load.
        default:
            error = placeOf(doc, source, node.offset) + ": \"" + name +
                    "\" must be a text, a number, a boolean or an object";
            return false;
    }
}

}  // namespace

bool GameConfig::loadFile(const std::string& path, std::string& error) {
    std::string text, why;
    if (readRegularFile(path, kMaxFileBytes, text, why) != FileRead::Read) {
        error = path + ": cannot read the settings file (" + why + ")";
        return false;
    }
    return loadText(text, path, error);
}

bool GameConfig::loadText(const std::string& text, const std::string& source, std::string& error) {
    JsonDocument doc;
    std::vector<JsonError> errors;
    if (!doc.parse(text, errors)) {
        // Relies on a failed parse leaving at least one entry in errors.
        const JsonError& first = errors.front();
        error = source + ":" + std::to_string(first.line) + ":" + std::to_string(first.column) + ": " +
                first.message;
        return false;
    }
    // A bare text or number at the root would otherwise be stored under the empty name.
    if (doc.root().type != JsonNode::Type::Object) {
        error = source + ": not a JSON object";
        return false;
    }
    std::map<std::string, std::string> values;
    if (!flatten(doc, doc.root(), "", source, values, error)) {
        // Names come from the file: shown with control characters escaped.
        error = utf8::printable(error, 1000);
        return false;
    }
    // The whole map is replaced, so names added earlier through set() are gone unless the file
    // holds them too.
    values_ = std::move(values);
    return true;
}

std::string GameConfig::text(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

bool GameConfig::flag(const std::string& name) const {
    auto it = values_.find(name);
    // The comparison is exact: "1" and "True" read as off, as does an absent name.
    return it != values_.end() && it->second == "true";
}

double GameConfig::number(const std::string& name, double fallback) const {
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    std::istringstream in(it->second);
    double v = 0;
    // Only the start of the text has to be a number: "12 px" gives 12, while "true" gives the
    // fallback.
    if (!(in >> v)) return fallback;
    return v;
}

bool GameConfig::has(const std::string& name) const {
    return values_.count(name) != 0;
}

}  // namespace host
