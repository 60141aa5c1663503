#include "host/Log.h"

#include <algorithm>
#include <cstdio>

namespace host {

Log& Log::instance() {
    static Log log;
    return log;
}

void Log::write(const std::string& line) {
    lines_.push_back(line);
    // A runaway writer must not grow memory without bound: keep the newest lines.
    if (lines_.size() > 100000) lines_.erase(lines_.begin(), lines_.begin() + 50000);
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    if (sink_) sink_(line);
}

bool Log::contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace host
