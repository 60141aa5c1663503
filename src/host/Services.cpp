/*
 * Makes repeatable random draws from a seed, converts between calendar dates and counts of
 * seconds, filters and opens web addresses, and holds the chosen quality level. ManualClock builds
 * on the date conversions: it turns its reading into seconds, adds to them and converts back,
 * carrying milliseconds itself because the second count leaves them out. An address has to pass
 * allowedAddress before openUrl records it and hands it to the launcher, if one is set.
 */
#include "host/Services.h"

#include <cstdio>

#include "host/Files.h"
#include "host/Math.h"

namespace host {

void Random::setSeed(std::uint64_t seed) {
    // PCG32: small, fast, and the same sequence everywhere.
    state_ = 0;
    // The increment must be odd for the generator to run through its full period. The shift drops
    // the seed's top bit, but the whole seed is still added to the state below.
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

std::uint32_t Random::next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // Rotates right by rot, 0 to 31. The mask turns a left shift of 32, which is undefined and
    // would come up when rot is 0, into a shift of 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Subtracted in 64 bits because the distance can exceed an int: the lowest int to the highest
    // gives 4294967295.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejection keeps the draw uniform for spans that do not divide 2^32.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t r;
    // With a span of 10, 2^32 leaves a remainder of 6, so limit is 4294967290 and the six draws
    // from there up are thrown away and drawn again.
    do {
        r = next();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::rangeFloat(float lo, float hi) {
    // Both the divisor and the largest draws round to 2^32 as floats, so t can be exactly 1 and hi
    // itself can come out.
    const float t = static_cast<float>(next()) / 4294967295.0f;
    return lo + (hi - lo) * t;
}

namespace {
// Days from 0001-01-01 to the given civil date.
std::int64_t daysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before. 2000-03-01 gives era 5 and day 0 within it, hence Unix day 11017.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t unixDays = era * 146097 + doe - 719468;
    return unixDays + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysIn(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}
}  // namespace

std::int64_t DateTime::toSeconds() const {
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::fromSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division truncates toward zero, so times before year 1 need a borrow: -1 becomes day -1 with
    // 86399 seconds, which is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. On the last day of an era, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399, where a plain division would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    DateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::string DateTime::iso() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

// Checks the shape first, then the ranges; `out` is written only on success, so a failed parse
// leaves the caller's value as it was.
bool DateTime::parse(const std::string& text, DateTime& out) {
    // Digits exactly where digits belong: a scanf pattern would also let signs and
    // spaces through ("+024", "- 1").
    static constexpr char kShape[] = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != sizeof kShape - 1) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (kShape[i] == 'd' ? (ch < '0' || ch > '9') : ch != kShape[i]) return false;
    }
    auto number = [&](std::size_t at, std::size_t digits) {
        int n = 0;
        for (std::size_t k = at; k < at + digits; ++k) n = n * 10 + (text[k] - '0');
        return n;
    };
    DateTime t;
    t.year = number(0, 4);
    t.month = number(5, 2);
    t.day = number(8, 2);
    t.hour = number(11, 2);
    t.minute = number(14, 2);
    t.second = number(17, 2);
    // The month is tested before daysIn is called, since daysIn uses it as an array index.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysIn(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return false;
    out = t;
    return true;
}

void ManualClock::advance(double seconds) {
    const double whole = static_cast<double>(static_cast<std::int64_t>(seconds));
    // Rounds to the nearest millisecond, away from zero on a half. Moving back 0.25 s from 100 ms
    // gives -150, which the loops below turn into 850 ms and one second less.
    int ms = now_.millisecond + static_cast<int>((seconds - whole) * 1000.0 + (seconds >= 0 ? 0.5 : -0.5));
    std::int64_t s = now_.toSeconds() + static_cast<std::int64_t>(whole);
    while (ms >= 1000) {
        ms -= 1000;
        s += 1;
    }
    while (ms < 0) {
        ms += 1000;
        s -= 1;
    }
    now_ = DateTime::fromSeconds(s);
    now_.millisecond = ms;
}

void ManualClock::setUtcOffset(int minutes) {
    // The moment stays; only its local reading moves.
    advance(static_cast<double>(minutes - offset_) * 60.0);
    // Stored after the move, because the step above is the difference from the old offset: going
    // from 0 to 120 moves the reading on by 7200 seconds.
    offset_ = minutes;
}

namespace {
// What an address may hold: the letters, digits and marks of a URL, minus those a shell or
// a command line gives a meaning to (quotes, $, `, ;, |, <, >, backslash, parentheses, spaces).
// Anything else has to be percent-encoded, and '&' stays because store links need it.
bool addressCharacter(unsigned char ch) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return true;
    for (const char* p = "-._~:/?#[]@!&*+,=%"; *p; ++p)
        if (ch == static_cast<unsigned char>(*p)) return true;
    return false;
}
}  // namespace

bool Application::allowedAddress(const std::string& address) {
    static const char* schemes[] = {"http://", "https://", "market://", "itms-apps://", "itms-appss://"};
    for (const char* scheme : schemes) {
        const std::string s = scheme;
        if (address.size() > s.size() && address.compare(0, s.size(), s) == 0) {
            // Control characters, spaces and shell marks have no place in an address handed
            // to another program.
            for (unsigned char ch : address)
                if (!addressCharacter(ch)) return false;
            return true;
        }
    }
    return false;
}

bool Application::openUrl(const std::string& address) {
    if (!allowedAddress(address)) {
        // Shown escaped: a refused address must not be able to forge log lines of its own.
        std::string shown;
        for (unsigned char ch : address) {
            // The backslash is escaped too, so a literal "\x0a" in the address cannot be mistaken
            // for an escaped line feed.
            if (ch >= 0x20 && ch < 0x7f && ch != '\\') {
                shown += static_cast<char>(ch);
            } else {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02x", ch);
                shown += buf;
            }
        }
        log("refused to open \"" + shown + "\": only http, https and store addresses are opened");
        return false;
    }
    // Recorded before the launcher runs, so the list also holds addresses the launcher failed to
    // open. Without a launcher, recording counts as success.
    opened_.push_back(address);
    if (launcher_) return launcher_->open(address);
    return true;
}

GraphicsSettings::GraphicsSettings()
    : qualityNames_({"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}) {}

void GraphicsSettings::setQualityLevel(int level, bool applyExpensiveChanges) {
    quality_ = clamp(level, 0, static_cast<int>(qualityNames_.size()) - 1);
    lastExpensive_ = applyExpensiveChanges;
    // A change without the expensive part leaves the earlier level in force here: 5 applied fully,
    // then 2 without, gives quality 2 and expensive 5.
    if (applyExpensiveChanges) expensive_ = quality_;
}

FileService& Services::files() const {
    static NoFiles none;
    return files_ ? *files_ : none;
}

}  // namespace host
