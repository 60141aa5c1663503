#pragma once
// The settings file of the game, read once at start-up.
#include <cstddef>
#include <map>
#include <string>

namespace host {

// The game's settings file: named texts that are configuration, not code (advertising unit
// identifiers, store addresses, the local advertising service's fill). Names are dotted
// paths into the file's objects ("ads.units.banner").
class GameConfig {
public:
    // A settings file is a page of names; one far larger is not the game's.
    static constexpr std::size_t kMaxFileBytes = 4u * 1024 * 1024;

    // Replaces what was held; false with a message naming the file and what is wrong in it.
    bool loadFile(const std::string& path, std::string& error);
    bool loadText(const std::string& json, const std::string& source, std::string& error);
    // The text under the name; `fallback` when it is absent.
    std::string text(const std::string& name, const std::string& fallback = {}) const;
    double number(const std::string& name, double fallback) const;
    bool has(const std::string& name) const;
    void set(const std::string& name, const std::string& value) { values_[name] = value; }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace host
