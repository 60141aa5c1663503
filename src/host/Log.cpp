/*
 * Appends each line to one process-wide history, trims the oldest entries once a limit is passed,
 * then forwards the line to stderr and the sink.
 */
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
    bytes_ += line.size();
    // A runaway writer must not grow memory without bound: keep the newest half.
    if (lines_.size() > kMaxLines || bytes_ > kMaxBytes) {
        std::size_t drop = 0, freed = 0;
        // The newest line survives even if it alone exceeds the byte limit; 100001 very short
        // lines lose 50001 and keep 50000.
        while (drop + 1 < lines_.size() && (lines_.size() - drop > kMaxLines / 2 || bytes_ - freed > kMaxBytes / 2)) {
            freed += lines_[drop].size();
            ++drop;
        }
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
        bytes_ -= freed;
        dropped_ += drop;
    }
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    if (sink_) sink_(line);
}

// Matches whole lines exactly, and only among those still kept.
bool Log::contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace host
