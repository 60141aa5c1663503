#pragma once
// The host log: plain lines without levels. Lines go to stderr (unless muted) and are
// kept so tests and the scenario runner can read what was written; only the newest are kept
// (at most kMaxLines lines and about kMaxBytes of text), so a runaway writer cannot use up
// memory.
#include <functional>
#include <string>
#include <vector>

namespace host {

class Log {
public:
    static constexpr std::size_t kMaxLines = 100000;
    static constexpr std::size_t kMaxBytes = 8 * 1024 * 1024;

    static Log& instance();

    void write(const std::string& line);
    const std::vector<std::string>& lines() const { return lines_; }
    // Lines written so far, including those no longer kept: lines()[i] is line number
    // dropped() + i of the whole run.
    std::size_t written() const { return dropped_ + lines_.size(); }
    std::size_t dropped() const { return dropped_; }
    bool contains(const std::string& line) const;
    void clear() {
        dropped_ += lines_.size();
        lines_.clear();
        bytes_ = 0;
    }
    void setEcho(bool echo) { echo_ = echo; }
    // An extra receiver of every line (the platform console, a test); empty to remove.
    void setSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

private:
    std::vector<std::string> lines_;
    std::size_t bytes_ = 0;
    std::size_t dropped_ = 0;
    std::function<void(const std::string&)> sink_;
    bool echo_ = true;
};

inline void log(const std::string& line) { Log::instance().write(line); }

}  // namespace host
