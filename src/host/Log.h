#pragma once
// The host log: plain lines without levels. Lines go to stderr (unless muted) and are
// kept so tests and the scenario runner can read what was written.
#include <functional>
#include <string>
#include <vector>

namespace host {

class Log {
public:
    static Log& instance();

    void write(const std::string& line);
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& line) const;
    void clear() { lines_.clear(); }
    void setEcho(bool echo) { echo_ = echo; }
    // An extra receiver of every line (the platform console, a test); empty to remove.
    void setSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

private:
    std::vector<std::string> lines_;
    std::function<void(const std::string&)> sink_;
    bool echo_ = true;
};

inline void log(const std::string& line) { Log::instance().write(line); }

}  // namespace host
