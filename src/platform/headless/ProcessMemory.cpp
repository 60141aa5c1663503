/*
 * Scans Linux's own status listing afresh on each call and returns one named field's number, or 0
 * when the file or the field is absent.
 */
#include "platform/headless/ProcessMemory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace platform {

namespace {
long statusFieldKb(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    std::string line;
    // strtol skips the padding after the colon and stops at the unit.
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return 0;
}
}  // namespace

long residentMemoryKb() { return statusFieldKb("VmRSS"); }
long peakMemoryKb() { return statusFieldKb("VmHWM"); }

}  // namespace platform
