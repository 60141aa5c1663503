// Fuzz target: a store document of any bytes is read strictly; what it accepts writes back
// into a document that reads again to the same entries.
#include <cstdint>
#include <map>
#include <string>

#include "host/PrefStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string doc(reinterpret_cast<const char*>(data), size);
    std::map<std::string, host::PrefStore::Value> entries;
    std::string error;
    if (!host::PrefStore::parseDocument(doc, entries, error)) {
        if (error.empty()) __builtin_trap();  // refused without saying why
        return 0;
    }
    std::map<std::string, host::PrefStore::Value> again;
    if (!host::PrefStore::parseDocument(host::PrefStore::makeDocument(entries), again, error)) __builtin_trap();
    if (again != entries) __builtin_trap();
    return 0;
}
