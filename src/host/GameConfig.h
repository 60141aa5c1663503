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
    // The switch of the developer keys and gifts (extra money at a key press): off in a
    // shipped game, on by the settings file or the command line's --developer.
    static constexpr const char* kDeveloperKeys = "developer.keys";
    // A settings file is a page of names; one far larger is not the game's.
    static constexpr std::size_t kMaxFileBytes = 4u * 1024 * 1024;

    // Replaces what was held; false with a message naming the file and what is wrong in it.
    bool loadFile(const std::string& path, std::string& error);
    bool loadText(const std::string& json, const std::string& source, std::string& error);
    // The text under the name; `fallback` when it is absent.
    std::string text(const std::string& name, const std::string& fallback = {}) const;
    double number(const std::string& name, double fallback) const;
    // A switch: on only when the name holds true (the JSON value or the text "true").
    bool flag(const std::string& name) const;
    bool has(const std::string& name) const;
    void set(const std::string& name, const std::string& value) { values_[name] = value; }
    bool developerKeys() const { return flag(kDeveloperKeys); }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace host
