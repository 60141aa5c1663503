/*
 * Tests the basic host services: seeded random numbers, calendar dates and a clock moved by hand,
 * the gate for outgoing addresses, the settings reader and the quality level. Most tests push a
 * table of cases through one or two calls and stream the case into the failure message, so a new
 * edge case is usually one more row. Each test builds its own objects. The Log is the exception:
 * it is one instance for the whole process, so the address test clears it before every case it
 * counts lines for.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/GameConfig.h"
#include "host/Log.h"
#include "host/Services.h"

namespace {

using host::DateTime;
using host::ManualClock;
using host::Random;

// --- random numbers ---

TEST(RandomTest, SameSeedGivesTheSameDrawsEverywhere) {
    // a and b share a seed and must agree on all 1000 draws. For c one differing draw is enough,
    // because two seeds may give the same value at some position by chance.
    Random a(42), b(42), c(43);
    std::vector<std::uint32_t> first;
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t x = a.next();
        first.push_back(x);
        EXPECT_EQ(x, b.next());
        // The |= does not short-circuit, so c draws on every pass and stays in step with a and b.
        differs |= x != c.next();
    }
    EXPECT_TRUE(differs);
    // Pinned: recorded runs and scenarios depend on these exact draws on every platform.
    EXPECT_EQ(first[0], 1085446021u);
    EXPECT_EQ(first[1], 176895750u);
    EXPECT_EQ(first[2], 789123591u);

    // After 1000 draws, setting the seed again must restart the sequence from its first value.
    a.setSeed(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next(), first[static_cast<std::size_t>(i)]);
}

// A half-open range: lo may be drawn, hi may not. When hi is not above lo, the one permitted
// result is lo.
struct RangeCase {
    int lo, hi;
};

TEST(RandomTest, RangeStaysInsideItsBoundsAndAnEmptyRangeGivesLo) {
    // The rows include both ends of int. INT_MIN..INT_MAX is 4294967295 wide, which does not fit
    // in an int, so a width computed as int would overflow. {7, 8} leaves 7 as the sole value, and
    // the last three rows are empty or reversed.
    const RangeCase cases[] = {{0, 10},
                               {-5, 5},
                               {7, 8},
                               {0, 3},
                               {INT_MIN, INT_MAX},
                               {INT_MIN, INT_MIN + 2},
                               {INT_MAX - 1, INT_MAX},
                               {3, 3},
                               {5, 2},
                               {INT_MAX, INT_MIN}};
    Random r(7);
    for (const auto& c : cases) {
        // Starting at the opposite extremes lets the first draw replace both values.
        int lowest = INT_MAX, highest = INT_MIN;
        for (int i = 0; i < 5000; ++i) {
            const int x = r.range(c.lo, c.hi);
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
        }
        // With an empty range, lowest and highest both being lo proves that all 5000 draws gave
        // lo.
        if (c.hi <= c.lo) {
            EXPECT_EQ(lowest, c.lo) << c.lo << ".." << c.hi;
            EXPECT_EQ(highest, c.lo) << c.lo << ".." << c.hi;
        } else {
            EXPECT_GE(lowest, c.lo) << c.lo << ".." << c.hi;
            EXPECT_LT(highest, c.hi) << c.lo << ".." << c.hi;
        }
    }
}

TEST(RandomTest, RangeIsRoughlyUniform) {
    for (int span : {3, 10, 7}) {
        Random r(2024);
        std::vector<int> counts(static_cast<std::size_t>(span), 0);
        // Scaling the draws by the span keeps the expected count at 20000 per bucket: span 3 makes
        // 60000 draws, span 10 makes 200000.
        const int draws = 20000 * span;
        for (int i = 0; i < draws; ++i) counts[static_cast<std::size_t>(r.range(0, span))]++;
        // Chi-squared against the uniform expectation; the bound is far above what a fair
        // generator gives for these few buckets (about 30 at p = 0.001 for 9 degrees of freedom).
        double chi = 0;
        // A bucket of 20200 adds 200 * 200 / 20000 = 2 to the sum, so small deviations pass while
        // a clearly favoured bucket goes past 30.
        for (int n : counts) chi += (n - 20000.0) * (n - 20000.0) / 20000.0;
        EXPECT_LT(chi, 30.0) << "span " << span;
    }
    Random r(5);
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        const float x = r.rangeFloat(2.0f, 3.0f);
        // ASSERT stops at the first bad value instead of reporting up to 100000 of them. The upper
        // bound is inclusive here, unlike the integer range.
        ASSERT_GE(x, 2.0f);
        ASSERT_LE(x, 3.0f);
        sum += x;
    }
    // A uniform draw over a width of 1 deviates by about 0.29, so the mean of 100000 draws
    // deviates by about 0.0009. The tolerance of 0.01 is some eleven times that.
    EXPECT_NEAR(sum / 100000, 2.5, 0.01);
}

// --- dates and the clock ---

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    DateTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    return t;
}

TEST(DateTimeTest, SecondsRoundTripAcrossLeapDaysAndCenturies) {
    // 1900 and 2100 are not leap years, being divisible by 100 but not by 400, while 2000 is one.
    // The first and last rows are the ends of the four-digit year range.
    const DateTime dates[] = {at(1, 1, 1),
                              at(1970, 1, 1),
                              at(1900, 2, 28, 23, 59, 59),
                              at(1900, 3, 1),
                              at(2000, 2, 29, 12, 34, 56),
                              at(2023, 12, 31, 23, 59, 59),
                              at(2024, 2, 29, 8, 5, 3),
                              at(2100, 3, 1),
                              at(9999, 12, 31, 23, 59, 59)};
    for (const auto& d : dates) {
        // Comparing the texts first shows both dates when a case fails; the next line then
        // exercises operator== itself.
        EXPECT_EQ(DateTime::fromSeconds(d.toSeconds()).iso(), d.iso());
        EXPECT_TRUE(DateTime::fromSeconds(d.toSeconds()) == d) << d.iso();
        DateTime parsed;
        ASSERT_TRUE(DateTime::parse(d.iso(), parsed)) << d.iso();
        EXPECT_TRUE(parsed == d) << d.iso();
    }
    // Second 0 is the start of year 1, not of 1970. The 719162 days between the two, times 86400,
    // give 62135596800.
    EXPECT_EQ(at(1, 1, 1).toSeconds(), 0);
    EXPECT_EQ(at(1970, 1, 1).toSeconds(), 62135596800);
    const std::int64_t day = 86400;
    // Days from 28 February to 1 March: 2 when the 29th lies between them, otherwise 1.
    struct Gap {
        int year;
        std::int64_t daysFeb28ToMar1;
    };
    for (Gap g : {Gap{2024, 2}, Gap{2023, 1}, Gap{2000, 2}, Gap{1900, 1}, Gap{2100, 1}})
        EXPECT_EQ(at(g.year, 3, 1).toSeconds() - at(g.year, 2, 28).toSeconds(), g.daysFeb28ToMar1 * day)
            << g.year;
}

TEST(DateTimeTest, IsoTextAndStrictParsing) {
    EXPECT_EQ(at(2024, 2, 9, 8, 5, 3).iso(), "2024-02-09T08:05:03");
    // The format is fixed in length and in what may stand at each place. The rows try missing or
    // extra text, dates that do not exist, hour 24, minute and second 60, year 0, and blanks or
    // signs in place of a digit, which number parsers like strtol would accept.
    const char* bad[] = {
        "",
        "2024-02-09",
        "2024-02-09 08:05:03",
        "2024-02-09T08:05:03Z",
        "2023-02-29T00:00:00",
        "2024-13-01T00:00:00",
        "2024-00-10T00:00:00",
        "2024-04-31T00:00:00",
        "2024-01-01T24:00:00",
        "2024-01-01T00:60:00",
        "2024-01-01T00:00:60",
        "0000-01-01T00:00:00",
        " 024-01-01T00:00:00",
        "+024-01-01T00:00:00",
        "2024-+1-01T00:00:00",
        "2024-01-01T-0:00:00",
        "2024-01-01T00:00: 5",
        "2024-01-01T00:00:0x",
        "2024/01/01T00:00:00",
    };
    for (const char* text : bad) {
        // A valid date is put in first, so a parser that filled in fields before noticing the
        // error would show up as a changed value.
        DateTime out = at(1999, 9, 9);
        EXPECT_FALSE(DateTime::parse(text, out)) << '"' << text << '"';
        EXPECT_EQ(out.iso(), "1999-09-09T00:00:00") << "left alone on failure: " << text;
    }
}

// One step of the clock: from plus seconds must read as to. Negative seconds go backwards.
struct AdvanceCase {
    DateTime from;
    double seconds;
    DateTime to;
};

TEST(ManualClockTest, AdvanceCrossesMidnightMonthsAndYears) {
    // Pairs of rows differ in the leap day alone: a day after 28 February 2023 is 1 March, while
    // 2024 passes through the 29th. The last row adds 30 days to 15 June, which lands on 15 July
    // because June has 30 days.
    const AdvanceCase cases[] = {
        {at(2023, 12, 31, 23, 59, 59), 1, at(2024, 1, 1)},
        {at(2024, 2, 28, 23, 0, 0), 3600, at(2024, 2, 29)},
        {at(2024, 2, 29, 12, 0, 0), 86400, at(2024, 3, 1, 12, 0, 0)},
        {at(2023, 2, 28, 12, 0, 0), 86400, at(2023, 3, 1, 12, 0, 0)},
        {at(2024, 1, 31, 23, 59, 59), 1, at(2024, 2, 1)},
        {at(2024, 1, 1), -1, at(2023, 12, 31, 23, 59, 59)},
        {at(2024, 3, 1), -86400, at(2024, 2, 29)},
        {at(2024, 6, 15, 10, 0, 0), 30.0 * 86400, at(2024, 7, 15, 10, 0, 0)},
    };
    for (const auto& c : cases) {
        ManualClock clock(c.from);
        clock.advance(c.seconds);
        EXPECT_EQ(clock.localNow().iso(), c.to.iso()) << c.from.iso() << " + " << c.seconds;
    }

    ManualClock clock(at(2024, 2, 29, 23, 59, 59));
    // A clock that dropped fractions at each step would still read 23:59:59 here. A quarter has an
    // exact binary form, so four of them make precisely one second.
    for (int i = 0; i < 4; ++i) clock.advance(0.25);
    EXPECT_TRUE(clock.localNow() == at(2024, 3, 1))
        << "quarter seconds add up to a whole one, not " << clock.localNow().iso() << "."
        << clock.localNow().millisecond;
    clock.advance(1.5);
    EXPECT_EQ(clock.localNow().second, 1);
    EXPECT_EQ(clock.localNow().millisecond, 500);
    // Taking 0.75 from 1.500 seconds must borrow from the whole second, leaving 0 seconds and 750
    // milliseconds.
    clock.advance(-0.75);
    EXPECT_EQ(clock.localNow().second, 0);
    EXPECT_EQ(clock.localNow().millisecond, 750);
}

// --- web and store addresses ---

struct FakeLauncher : host::Launcher {
    // Records each address and reports success, so the test opens nothing on the machine it runs
    // on.
    std::vector<std::string> opened;
    bool open(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
};

TEST(ApplicationTest, OpensWebAndStoreAddresses) {
    const char* good[] = {
        "https://play.google.com/store/apps/details?id=com.truck.parking&hl=en",
        "http://example.com",
        "https://example.com/a-b_c.d~e/%20x#top",
        "market://details?id=com.truck.parking",
        "itms-apps://itunes.apple.com/app/id123456789?action=write-review",
    };
    host::Application app;
    FakeLauncher launcher;
    app.setLauncher(&launcher);
    for (const char* address : good) EXPECT_TRUE(app.openUrl(address)) << address;
    // Comparing the whole list shows that each address arrived once, in order and unchanged.
    EXPECT_EQ(launcher.opened, std::vector<std::string>(std::begin(good), std::end(good)));
}

TEST(ApplicationTest, RefusesEverythingElseWithALogLine) {
    // These are std::string because one row holds a NUL that a C string would end at. Its length
    // of 25 is 20 for the address up to the slash, 1 for the NUL and 4 for the rest.
    const std::string bad[] = {
        "",
        "https://",
        "file:///etc/passwd",
        "FILE:///etc/passwd",
        "javascript:alert(1)",
        "data:text/html,<b>hi</b>",
        "intent://scan/#Intent;scheme=zxing;end",
        "ftp://example.com/file",
        " https://example.com",
        "https://example.com/ && reboot",
        "https://example.com/;rm -rf ~",
        "https://example.com/$(reboot)",
        "https://example.com/`id`",
        "https://example.com/|cat",
        "https://example.com/\"><script>",
        "https://example.com/'quoted'",
        "https://example.com/a\\b",
        "https://example.com/\nrm -rf ~",
        "https://example.com/\r",
        "https://example.com/\t",
        "https://example.com/\x07",
        "https://example.com/\x7f",
        std::string("https://example.com/\0evil", 25),
        "https://example.com/\xc3\xa9",
    };
    host::Log::instance().setEcho(false);
    host::Application app;
    FakeLauncher launcher;
    app.setLauncher(&launcher);
    for (const auto& address : bad) {
        host::Log::instance().clear();
        EXPECT_FALSE(app.openUrl(address)) << address;
        // This check must agree with openUrl and log nothing itself, since the line count below
        // has to be 1 after both calls.
        EXPECT_FALSE(host::Application::allowedAddress(address)) << address;
        ASSERT_EQ(host::Log::instance().lines().size(), 1u) << address;
        // A raw newline (0x0a) or a raw 0xc3 from the address would fall outside 0x20 to 0x7e and
        // fail here.
        for (unsigned char ch : host::Log::instance().lines()[0])
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "the log line shows the address escaped: " << address;
    }
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_TRUE(app.openedUrls().empty());
}

// --- the settings file ---

TEST(GameConfigTest, ReadsEveryLeafUnderItsDottedName) {
    host::GameConfig config;
    std::string error;
    ASSERT_TRUE(config.loadText(R"({"ads": {"units": {"banner": "house/banner"},
      "local": {"fillRate": 1.0, "showSeconds": 5, "on": true}}})",
                                "game.json", error))
        << error;
    EXPECT_EQ(config.text("ads.units.banner"), "house/banner");
    // The text of a number stays as the file writes it: 1.0 does not become 1.
    EXPECT_EQ(config.text("ads.local.fillRate"), "1.0");
    EXPECT_EQ(config.number("ads.local.showSeconds", 0), 5);
    EXPECT_EQ(config.text("ads.local.on"), "true");
    // Objects only contribute to the names of the leaves inside them and are not settings
    // themselves.
    EXPECT_FALSE(config.has("ads.local"));
}

TEST(GameConfigTest, BadFilesNameTheLineAndTheSettingAndKeepWhatWasHeld) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        // Twenty thousand levels: refused by the parse, never walked.
        {std::string(20000, '[') + std::string(20000, ']'),
         "game.json:1:201: lists and objects nested too deeply"},
        {"{\"a\": " +
             [] {
                 // Each level is six characters long, so 200 levels fill 1200 columns and the
                 // brace of level 201 stands at column 1201. The row of brackets above meets the
                 // same limit at column 201.
                 std::string deep;
                 for (int k = 0; k < 20000; ++k) deep += "{\"a\": ";
                 return deep + "1" + std::string(20000, '}');
             }() +
             "}",
         "game.json:1:1201: lists and objects nested too deeply"},
        {"{\"ads\": {\"local\":\n  {\"showSeconds\": 1e39}}}",
         "game.json:2:19: ads.local.showSeconds: number out of the float range"},
        {"{\"ads\": {\"local\": {\"fillRate\": -4e38}}}",
         "game.json:1:32: ads.local.fillRate: number out of the float range"},
        {"{\"a\": 1, \"a\": 2}", "game.json:1:10: duplicate key \"a\""},
        {"{\"a\": [1]}", "game.json:1:7: \"a\" must be a text, a number, a boolean or an object"},
        {"{\"a\": {\"b.c\": 1}}", "game.json:1:8: the name \"b.c\" under \"a\" is empty or holds a \".\""},
        {"{\"a\\u001b[2J\": [1]}",
         "game.json:1:16: \"a\\x1B[2J\" must be a text, a number, a boolean or an object"},
    };
    for (const Case& c : cases) {
        // Two of the texts are tens of thousands of characters long, so the trace shows just the
        // start.
        SCOPED_TRACE(c.text.substr(0, 60));
        host::GameConfig config;
        // A value held before the load reveals whether a refused text disturbs the settings.
        config.set("kept", "yes");
        std::string error;
        EXPECT_FALSE(config.loadText(c.text, "game.json", error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(config.text("kept"), "yes");
    }
}

// --- graphics settings ---

TEST(GraphicsSettingsTest, QualityLevelsAreClampedToTheList) {
    host::GraphicsSettings g;
    // Taken from the list so the cases follow its length. The {2, 2} row still needs at least
    // three names.
    const int last = static_cast<int>(g.qualityNames().size()) - 1;
    ASSERT_GE(last, 0);
    const std::pair<int, int> cases[] = {{-5, 0},          {0, 0},          {2, 2},      {last, last},
                                         {last + 1, last}, {INT_MAX, last}, {INT_MIN, 0}};
    for (auto [level, expected] : cases) {
        g.setQualityLevel(level);
        EXPECT_EQ(g.qualityLevel(), expected) << level;
    }
    // The level is 1 in both calls, so the flag must follow the second argument even when the
    // level does not change.
    g.setQualityLevel(1, false);
    EXPECT_FALSE(g.lastChangeExpensive());
    g.setQualityLevel(1, true);
    EXPECT_TRUE(g.lastChangeExpensive());
}

}  // namespace
