#pragma once
// What the stages of World's step share: constants, the pair keys and the sort they use.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace host::physics::detail {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = 3.14159265358979323846f;
constexpr float kRadToDeg = 180.0f / kPi;
// Grid boxes are a little larger than the colliders so the small pushes of contact response
// and of setPose nudges do not take a collider out of what the grid has on file.
constexpr float kGridSlack = 0.1f;
// Fast bodies are swept in samples no longer than this share of the thinnest widths involved.
constexpr float kSweepShare = 0.9f;

// Sorts by a 64-bit key, keeping the order of equal keys, in one counting pass per byte in which
// the keys differ. A comparison sort of keys in no useful order mispredicts about every other
// branch, which in a large world costs more than the passes. Short lists, where the passes' fixed
// cost dominates, go to std::sort with less, which must give the same order (unique keys, or
// ties broken by the order they are listed in).
template <class T, class Key, class Less>
void radixSort(std::vector<T>& v, std::vector<T>& scratch, Key key, Less less) {
    constexpr size_t kShort = 96;
    const size_t n = v.size();
    if (n < 2) return;
    if (n < kShort) {
        std::sort(v.begin(), v.end(), less);
        return;
    }
    const uint64_t first = key(v[0]);
    uint64_t differ = 0;
    for (const T& x : v) differ |= key(x) ^ first;
    for (uint32_t shift = 0; shift < 64; shift += 8) {
        if (((differ >> shift) & 0xff) == 0) continue;
        uint32_t count[257] = {};
        for (const T& x : v) ++count[((key(x) >> shift) & 0xff) + 1];
        for (int d = 0; d < 256; ++d) count[d + 1] += count[d];
        scratch.resize(n);
        for (const T& x : v) scratch[count[(key(x) >> shift) & 0xff]++] = x;
        v.swap(scratch);
    }
}

// How many pairs ahead the pair loops ask for the memory they will read.
constexpr size_t kPrefetchAhead = 8;

// A hint to start loading memory that is about to be read; it changes no result.
inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

inline uint64_t pairKey(uint32_t a, uint32_t b) {
    return (uint64_t(a) << 32) | b;
}
inline uint32_t keyHigh(uint64_t k) {
    return uint32_t(k >> 32);
}
inline uint32_t keyLow(uint64_t k) {
    return uint32_t(k);
}

inline float wrapYaw(float yaw) {
    if (yaw >= -180.0f && yaw < 180.0f) return yaw;
    float w = std::fmod(yaw + 180.0f, 360.0f);
    if (w < 0) w += 360.0f;
    return w - 180.0f;
}

}  // namespace host::physics::detail
