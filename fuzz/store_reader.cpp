// Fuzz target: a store document of any bytes is read strictly; what it accepts writes back
// into a document that reads again to the same entries. What a damaged one keeps of itself
// writes back into a whole document too.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <variant>

#include "host/PrefStore.h"

namespace {

using Entries = std::map<std::string, host::PrefStore::Value>;

// The same entries, floats compared by their bits: a stored NaN is not equal to itself, and
// -0.0 and 0.0 are equal without being the same value.
bool sameEntries(const Entries& a, const Entries& b) {
    if (a.size() != b.size()) return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (x->first != y->first || x->second.index() != y->second.index()) return false;
        if (const float* f = std::get_if<float>(&x->second)) {
            if (std::memcmp(f, &std::get<float>(y->second), sizeof *f) != 0) return false;
        } else if (x->second != y->second) {
            return false;
        }
    }
    return true;
}

// Written back, `entries` read again strictly to the same entries.
bool readsBack(const Entries& entries) {
    Entries again;
    std::string error;
    return host::PrefStore::parseDocument(host::PrefStore::makeDocument(entries), again, error) &&
           sameEntries(again, entries);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string doc(reinterpret_cast<const char*>(data), size);
    Entries entries;
    std::string error;
    if (!host::PrefStore::parseDocument(doc, entries, error)) {
        if (error.empty()) __builtin_trap();  // refused without saying why
        if (!entries.empty()) __builtin_trap();  // the strict reading keeps nothing of a damaged one
        Entries kept;
        if (host::PrefStore::readDocument(doc, kept, error) || error.empty()) __builtin_trap();
        if (!readsBack(kept)) __builtin_trap();
        return 0;
    }
    if (!readsBack(entries)) __builtin_trap();
    return 0;
}
