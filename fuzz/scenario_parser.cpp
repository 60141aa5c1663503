// Fuzz target: scenario script text of any bytes splits into lines of words or is refused
// with a reason; words are never empty unless quoted, and lines come in file order.
#include <cstdint>
#include <string>
#include <vector>

#include "host/scenario/ScriptLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<host::ScriptLine> lines;
    std::string error;
    if (!host::parseScript(text, lines, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    int last = 0;
    for (const auto& line : lines) {
        if (line.number <= last) __builtin_trap();
        last = line.number;
        for (const auto& w : line.words)
            if (w.text.empty() && !w.quoted) __builtin_trap();
    }
    return 0;
}
