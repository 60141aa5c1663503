#include "economy/GiftTime.h"

#include <cerrno>
#include <cstdlib>

namespace game {

namespace {

constexpr std::uint64_t kTickMask = (std::uint64_t{1} << 62) - 1;
constexpr std::uint64_t kKindUtc = std::uint64_t{1} << 62;
constexpr std::uint64_t kKindLocal = std::uint64_t{2} << 62;
// 9999-12-31 23:59:59.9999999, the last moment a packed date can hold.
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

}  // namespace

std::int64_t localMilliseconds(const host::DateTime& t) {
    return t.toSeconds() * 1000 + t.millisecond;
}

std::int64_t packLocalTime(const host::DateTime& local, int utcOffsetMinutes) {
    std::int64_t utcTicks =
        (localMilliseconds(local) - std::int64_t{utcOffsetMinutes} * 60'000) * kTicksPerMillisecond;
    if (utcTicks < 0) utcTicks = 0;
    if (utcTicks > kMaxTicks) utcTicks = kMaxTicks;
    // The kind bits make the number negative: built unsigned, read back as signed.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(utcTicks) | kKindLocal);
}

bool unpackToLocalMilliseconds(std::int64_t packed, int utcOffsetMinutes, std::int64_t& localMs) {
    const auto bits = static_cast<std::uint64_t>(packed);
    const auto ticks = static_cast<std::int64_t>(bits & kTickMask);
    if (ticks > kMaxTicks) return false;
    const std::uint64_t kind = bits & ~kTickMask;
    const std::int64_t ms = ticks / kTicksPerMillisecond;
    // Local and UTC kinds hold UTC ticks; a time of no kind is taken as it stands.
    if (kind == kKindLocal || kind == (kKindLocal | kKindUtc) || kind == kKindUtc)
        localMs = ms + std::int64_t{utcOffsetMinutes} * 60'000;
    else
        localMs = ms;
    return true;
}

std::string packedText(std::int64_t packed) {
    return std::to_string(packed);
}

bool parsePacked(const std::string& text, std::int64_t& packed) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0' || end == text.c_str()) return false;
    packed = static_cast<std::int64_t>(v);
    return true;
}

}  // namespace game
