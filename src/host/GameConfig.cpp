#include "host/GameConfig.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "host/FileRead.h"

namespace host {

namespace {

using nlohmann::json;

// Every leaf of the document under its dotted name; numbers and booleans keep their JSON text.
bool flatten(const json& node, const std::string& name, std::map<std::string, std::string>& out,
             std::string& error) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key().empty() || it.key().find('.') != std::string::npos) {
                error = "the name \"" + it.key() + "\" under \"" + name + "\" is empty or holds a \".\"";
                return false;
            }
            if (!flatten(it.value(), name.empty() ? it.key() : name + "." + it.key(), out, error))
                return false;
        }
        return true;
    }
    if (node.is_string()) {
        out[name] = node.get<std::string>();
        return true;
    }
    if (node.is_number() || node.is_boolean()) {
        out[name] = node.dump();
        return true;
    }
    error = "\"" + name + "\" must be a text, a number, a boolean or an object";
    return false;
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
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = source + ": not a JSON object";
        return false;
    }
    std::map<std::string, std::string> values;
    if (!flatten(doc, "", values, error)) {
        error = source + ": " + error;
        return false;
    }
    values_ = std::move(values);
    return true;
}

std::string GameConfig::text(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

bool GameConfig::flag(const std::string& name) const {
    auto it = values_.find(name);
    return it != values_.end() && it->second == "true";
}

double GameConfig::number(const std::string& name, double fallback) const {
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    std::istringstream in(it->second);
    double v = 0;
    if (!(in >> v)) return fallback;
    return v;
}

bool GameConfig::has(const std::string& name) const {
    return values_.count(name) != 0;
}

}  // namespace host
