#pragma once
// The stored moment of the last gift claim: a signed 64-bit packed date-time. Bits 0 to 61
// hold the moment's UTC time in 100-nanosecond ticks since 0001-01-01 00:00, bits 62 and 63
// its kind; a local time is stored with the kind "local" (bit 63 set, bit 62 clear), so the
// number is negative. Reading converts back to the local time of the moment of reading.
#include <cstdint>
#include <string>

#include "host/Services.h"

namespace game {

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerMillisecond = 10'000;

// Local milliseconds since 0001-01-01 00:00 of a date and time.
std::int64_t localMilliseconds(const host::DateTime& t);

// `local` read with the local time `utcOffsetMinutes` ahead of UTC.
std::int64_t packLocalTime(const host::DateTime& local, int utcOffsetMinutes);
// The packed moment as local milliseconds where local time is `utcOffsetMinutes` ahead of
// UTC now. False for numbers that hold no date (ticks beyond the year 9999).
bool unpackToLocalMilliseconds(std::int64_t packed, int utcOffsetMinutes, std::int64_t& localMs);

// The decimal text as stored, and back; false for anything but a whole 64-bit number.
std::string packedText(std::int64_t packed);
bool parsePacked(const std::string& text, std::int64_t& packed);

}  // namespace game
