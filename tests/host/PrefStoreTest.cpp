/*
 * Exercises the preference store from typed reads down to files on disk. The first part runs
 * PrefStore over a memory backend whose state outlives any one store, so a test can flush, inspect
 * the document, inject failures and open a second store on the same data. A table of damaged
 * documents then checks what is set aside and what is kept. The last part repeats the important
 * paths with real files in a temporary folder, and also covers the log's bounds and the choice of
 * the store folder. Time is passed in through tick, so no test waits.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/Log.h"
#include "host/PrefStore.h"
#include "platform/headless/FileStoreBackend.h"

namespace {

using host::MemoryStoreBackend;
using host::PrefStore;
using State = MemoryStoreBackend::State;

// Copies the bytes to compare floats by representation: 0.0f and -0.0f are equal as numbers but
// have different bits, and a NaN is not even equal to itself.
uint32_t bitsOf(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The inverse of bitsOf, used to make patterns that have no literal, such as a particular NaN.
float floatFromBits(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Matches any part of a log line, so callers need not repeat the whole message. The log is a
// process-wide singleton, which is why the fixtures clear it before each test.
bool hasLineContaining(const std::string& text) {
    for (const std::string& line : host::Log::instance().lines()) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// The entries a memory backend currently holds on its "disk".
std::map<std::string, PrefStore::Value> onDisk(const State& state) {
    std::map<std::string, PrefStore::Value> entries;
    std::string error;
    // No document at all gives an empty map without a failure; a document that does not parse
    // fails the test but lets it go on.
    if (!state.document) return entries;
    EXPECT_TRUE(PrefStore::parseDocument(*state.document, entries, error)) << error;
    return entries;
}

// Fixture for the memory-backed tests. The state belongs to the fixture and not to a store, so it
// survives the store's destructor and can be read afterwards.
class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Log::instance().setEcho(false);
        host::Log::instance().clear();
    }
    // Each call makes a new backend over the same state. Opening a second store with it therefore
    // acts like a restart of the game on the same disk.
    std::unique_ptr<MemoryStoreBackend> backend() { return std::make_unique<MemoryStoreBackend>(state_); }
    State& state() { return *state_; }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

TEST_F(PrefStoreTest, TypedReadsWithDefaultsAndTypeMismatchReadsAsAbsent) {
    PrefStore store(backend());
    store.setInt("Coins", 1000);
    store.setFloat("x", 2.5f);
    store.setString("username", "ALI");

    EXPECT_EQ(store.getInt("Coins"), 1000);
    EXPECT_EQ(store.getFloat("x"), 2.5f);
    EXPECT_EQ(store.getString("username"), "ALI");
    EXPECT_EQ(store.typeOf("Coins"), PrefStore::Type::Int);
    EXPECT_EQ(store.typeOf("x"), PrefStore::Type::Float);
    EXPECT_EQ(store.typeOf("username"), PrefStore::Type::String);

    // Absent keys.
    EXPECT_FALSE(store.hasKey("missing"));
    EXPECT_EQ(store.typeOf("missing"), PrefStore::Type::None);
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getFloat("missing"), 0.0f);
    EXPECT_EQ(store.getString("missing"), "");
    EXPECT_EQ(store.getInt("missing", 7), 7);
    EXPECT_EQ(store.getFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store.getString("missing", "dflt"), "dflt");

    // A key of another type is there, but reads as absent through the wrong getter.
    EXPECT_TRUE(store.hasKey("Coins"));
    // The int 1000 is not converted to 1000.0f: a getter of another type gives its default, as for
    // a missing key, although hasKey still reports true.
    EXPECT_EQ(store.getFloat("Coins"), 0.0f);
    EXPECT_EQ(store.getString("Coins", "none"), "none");
    EXPECT_EQ(store.getInt("x"), 0);
    EXPECT_EQ(store.getInt("username", -1), -1);
    EXPECT_EQ(store.getFloat("username", 3.0f), 3.0f);

    // Overwriting with another type replaces the value and its type, also on disk.
    store.setString("Coins", "lots");
    EXPECT_EQ(store.typeOf("Coins"), PrefStore::Type::String);
    EXPECT_EQ(store.getInt("Coins", -5), -5);
    store.setFloat("username", -1.25f);
    ASSERT_TRUE(store.flush());
    // Reads back through a second store, so the replaced types are shown to come from the document
    // and not from memory.
    PrefStore reloaded(backend());
    EXPECT_EQ(reloaded.getString("Coins"), "lots");
    EXPECT_EQ(reloaded.typeOf("username"), PrefStore::Type::Float);
    EXPECT_EQ(reloaded.getFloat("username"), -1.25f);
    EXPECT_EQ(reloaded.getString("username"), "");
}

TEST_F(PrefStoreTest, DeleteOneAndAllReachTheDisk) {
    PrefStore store(backend());
    store.setInt("a", 1);
    store.setInt("b", 2);
    store.setString("c", "three");
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());

    // A deletion marks the store dirty only when it removes something; otherwise it would cause a
    // pointless write.
    store.deleteKey("missing");
    EXPECT_FALSE(store.dirty()) << "deleting an absent key changes nothing";
    store.deleteKey("b");
    EXPECT_TRUE(store.dirty());
    EXPECT_FALSE(store.hasKey("b"));
    ASSERT_TRUE(store.flush());
    // Three keys were flushed and one deleted, so two remain on disk.
    EXPECT_EQ(onDisk(state()).size(), 2u);
    EXPECT_EQ(onDisk(state()).count("b"), 0u);

    store.deleteAll();
    EXPECT_TRUE(store.entries().empty());
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(onDisk(state()).empty());
    store.deleteAll();
    EXPECT_FALSE(store.dirty()) << "clearing an empty store changes nothing";
    PrefStore reloaded(backend());
    EXPECT_TRUE(reloaded.entries().empty());
}

TEST_F(PrefStoreTest, SettingTheSameValueSchedulesNoWrite) {
    PrefStore store(backend());
    store.setInt("Coins", 5);
    store.setFloat("zero", 0.0f);
    store.setString("name", "ALI");
    ASSERT_TRUE(store.flush());
    // Repeats the three values just flushed. If setters marked the store dirty regardless, code
    // that sets the same value each frame would keep the disk busy.
    store.setInt("Coins", 5);
    store.setFloat("zero", 0.0f);
    store.setString("name", "ALI");
    EXPECT_FALSE(store.dirty());
    // -0 equals 0 as a number but is another value to keep.
    store.setFloat("zero", -0.0f);
    EXPECT_TRUE(store.dirty());
}

TEST_F(PrefStoreTest, DocumentRoundTripIsExact) {
    // Picks the edges where printing a float as decimal text tends to lose something: values
    // without an exact decimal form, both zeros, the largest, the smallest normal and the smallest
    // subnormal number, the neighbour of 1, and the infinities, which JSON numbers cannot express.
    const std::vector<float> floats = {0.1f,
                                       1e-30f,
                                       -0.0f,
                                       0.0f,
                                       1.0f / 3.0f,
                                       3.14159265f,
                                       16777216.0f,
                                       -123456.789f,
                                       FLT_MAX,
                                       -FLT_MAX,
                                       FLT_MIN,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::nextafter(1.0f, 2.0f),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    const std::vector<int32_t> ints = {0, 1, -1, INT32_MAX, INT32_MIN, 1000, -2147483647};
    // Covers empty text, non-ASCII text, characters JSON must escape, and a text that itself looks
    // like an entry. The embedded NUL needs the explicit length 10 (3 + 1 + 6), since a plain C
    // string would end after "nul".
    const std::vector<std::string> strings = {
        "",
        "ALI",
        "\u015eehir \u011f\u00fc\u00e7\u00f6\u0131 \u65e5\u672c \U0001F69A",
        "say \"hi\"",
        "back\\slash",
        "line\nbreak\ttab\x01\x1f",
        std::string("nul\0inside", 10),
        "{\"int\": 5}"};

    PrefStore store(backend());
    for (std::size_t i = 0; i < floats.size(); ++i) store.setFloat("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < ints.size(); ++i) store.setInt("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < strings.size(); ++i) store.setString("s" + std::to_string(i), strings[i]);
    // Keys are as free as values.
    store.setInt("Player Score", 3);
    store.setInt("", 4);
    store.setString("\"quoted\\key\"\n", "v");
    store.setInt("\u015fehir", 5);
    store.setFloat("nan", std::nanf(""));

    // Loads the written text straight into a separate backend, without a flush, so only writing
    // and parsing are compared.
    PrefStore copy(MemoryStoreBackend::holding(store.document()));
    EXPECT_FALSE(hasLineContaining("damaged"));
    ASSERT_EQ(copy.entries().size(), store.entries().size());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const std::string key = "f" + std::to_string(i);
        ASSERT_EQ(copy.typeOf(key), PrefStore::Type::Float) << key;
        // Goes through entries() because getFloat answers with the default for the infinities in
        // the list. Bits are compared so that -0.0f turning into 0.0f is noticed.
        EXPECT_EQ(bitsOf(std::get<float>(copy.entries().at(key))), bitsOf(floats[i]))
            << key << " = " << floats[i];
    }
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(copy.getInt("i" + std::to_string(i)), ints[i]);
    for (std::size_t i = 0; i < strings.size(); ++i) {
        EXPECT_EQ(copy.getString("s" + std::to_string(i)), strings[i]) << i;
    }
    EXPECT_EQ(copy.getInt("Player Score"), 3);
    EXPECT_EQ(copy.getInt(""), 4);
    EXPECT_EQ(copy.getString("\"quoted\\key\"\n"), "v");
    EXPECT_EQ(copy.getInt("\u015fehir"), 5);
    // Only being NaN is required here; its exact bits are not compared.
    EXPECT_TRUE(std::isnan(std::get<float>(copy.entries().at("nan"))));
    // Writing the loaded copy again must give the same text, so repeated loads and saves do not
    // make the document drift.
    EXPECT_EQ(copy.document(), store.document());
}

// A stored NaN compares false with everything (a best time of NaN is never beaten) and an
// infinity reaches texts and int conversions; both stay in the store but read as absent.
TEST_F(PrefStoreTest, NonFiniteFloatsReadAsAbsentAndStayStored) {
    // The pattern 0x7f800001 has all exponent bits set and a nonzero fraction, which makes it a
    // NaN with other bits than quiet_NaN().
    const float cases[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                           floatFromBits(0x7f800001u), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    for (const float value : cases) {
        // Traces the bits because the NaN cases would look alike when printed as floats.
        SCOPED_TRACE(bitsOf(value));
        // Uses a backend with a state of its own, so no case finds the value of the one before it.
        PrefStore store(std::make_unique<MemoryStoreBackend>());
        store.setFloat("k", value);
        EXPECT_EQ(store.getFloat("k"), 0.0f);
        EXPECT_EQ(store.getFloat("k", 7.5f), 7.5f);
        // The getter hides the value, but the entry and its type are still there and go into the
        // document.
        EXPECT_EQ(store.typeOf("k"), PrefStore::Type::Float);
        PrefStore copy(MemoryStoreBackend::holding(store.document()));
        EXPECT_EQ(copy.getFloat("k", -1.0f), -1.0f);
        EXPECT_EQ(std::isnan(std::get<float>(copy.entries().at("k"))), std::isnan(value));
    }
}

TEST_F(PrefStoreTest, RandomFloatBitPatternsRoundTrip) {
    std::mt19937 random(20261222);
    std::vector<float> values;
    PrefStore store(backend());
    for (int i = 0; i < 5000; ++i) {
        const float value = floatFromBits(static_cast<uint32_t>(random()));
        // About one random pattern in 256 is a NaN, which getFloat would not hand back, so it is
        // skipped.
        if (std::isnan(value)) continue;
        values.push_back(value);
        // The number in the key is the value's index in the vector after the push, not i. Skipped
        // patterns thus leave no gaps, and the loop below can rebuild the keys from the index.
        store.setFloat("k" + std::to_string(values.size() - 1), value);
    }
    PrefStore copy(MemoryStoreBackend::holding(store.document()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(bitsOf(copy.getFloat("k" + std::to_string(i))), bitsOf(values[i])) << values[i];
    }
}

TEST_F(PrefStoreTest, WrittenDocumentHasTheVersionedTypedShape) {
    // Written by hand, not by the store, so reading is tested against the fixed format and not
    // merely against the store's own output.
    const std::string example =
        R"({"format": "truckgame-preferences", "version": 1, "entries": {"Coins": {"int": 1000},)"
        R"( "x": {"float": 2.5}, "username": {"string": "ALI"}}})";
    PrefStore store(MemoryStoreBackend::holding(example));
    EXPECT_EQ(store.getInt("Coins"), 1000);
    EXPECT_EQ(store.getFloat("x"), 2.5f);
    EXPECT_EQ(store.getString("username"), "ALI");
    const std::string doc = store.document();
    // The pieces are looked up one by one, which pins their spelling and spacing but leaves the
    // order of the entries and the line breaks open.
    EXPECT_NE(doc.find("\"format\": \"truckgame-preferences\""), std::string::npos) << doc;
    EXPECT_NE(doc.find("\"version\": 1"), std::string::npos) << doc;
    EXPECT_NE(doc.find("\"Coins\": {\"int\": 1000}"), std::string::npos) << doc;
    EXPECT_NE(doc.find("\"x\": {\"float\": 2.5}"), std::string::npos) << doc;
    EXPECT_NE(doc.find("\"username\": {\"string\": \"ALI\"}"), std::string::npos) << doc;
    // Whole floats stay floats when read back.
    store.setFloat("whole", 3.0f);
    store.setFloat("negzero", -0.0f);
    PrefStore copy(MemoryStoreBackend::holding(store.document()));
    // If 3.0f were read back by the look of its number it could become an int; the type name
    // beside the value keeps it a float.
    EXPECT_EQ(copy.typeOf("whole"), PrefStore::Type::Float);
    EXPECT_TRUE(std::signbit(copy.getFloat("negzero")));
}

TEST_F(PrefStoreTest, InvalidUtf8KeysAndTextsAreRefusedSoNoTwoKeysBecomeOne) {
    PrefStore store(backend());
    ASSERT_TRUE(store.setString("name", "ALI"));
    struct Case {
        std::string key, text;
    };
    // In the first row the literal is split before "B" because B is a hex digit and would
    // otherwise be read as part of the \xfe escape.
    const Case cases[] = {
        {"name", "A\xff\xfe" "B"},      // bad bytes in the text
        {"bad\xc3key", "x"},            // a truncated sequence in the key
        {"bad\xc3key2", "\xed\xa0\x80"},  // a surrogate
        {"\xc0\xafslash", "x"},         // an overlong form
    };
    for (const Case& c : cases) {
        host::Log::instance().clear();
        EXPECT_FALSE(store.setString(c.key, c.text));
        // Only rows with a bad key go through setInt. The first row has the valid key "name", for
        // which setInt would succeed and replace "ALI".
        if (!PrefStore::validText(c.key)) {
            EXPECT_FALSE(store.setInt(c.key, 1));
        }
        EXPECT_TRUE(hasLineContaining("is not valid UTF-8; not written"));
    }
    // None of the refused calls may leave an entry behind, so the store still holds just "name".
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.getString("name"), "ALI");
    ASSERT_TRUE(store.flush());
    PrefStore reloaded(backend());
    EXPECT_EQ(reloaded.entries().size(), 1u);
    EXPECT_TRUE(store.setString("na\xc3\xafve", "caf\xc3\xa9"));  // valid UTF-8 is kept as it is
}

TEST_F(PrefStoreTest, WriteBehindWritesOnlyChangesOlderThanAQuarterSecond) {
    PrefStore store(backend());
    // Gives the store a current time before anything changes. The change below counts from this
    // tick: at 10.1 it is 0.1 s old and waits, at 10.3 it is 0.3 s old and is written. Counted
    // from 10.1 it would be only 0.2 s old and would still wait.
    store.tick(10.0);
    EXPECT_EQ(state().writes, 0) << "nothing changed";
    store.setInt("Coins", 1);
    store.tick(10.1);
    EXPECT_EQ(state().writes, 0);
    EXPECT_TRUE(store.dirty());
    store.tick(10.3);
    EXPECT_EQ(state().writes, 1);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(std::get<int32_t>(onDisk(state()).at("Coins")), 1);
    for (double t = 10.3; t < 20.0; t += 0.5) store.tick(t);
    EXPECT_EQ(state().writes, 1) << "no write when nothing changed";

    // A change made before the first tick is timed from the first tick.
    std::shared_ptr<State> other = std::make_shared<State>();
    // With no tick yet there is no time to count from, so the age starts at 100.0: 0.2 s is too
    // young, 0.26 s is enough.
    PrefStore early(std::make_unique<MemoryStoreBackend>(other));
    early.setInt("Coins", 2);
    early.tick(100.0);
    early.tick(100.2);
    EXPECT_EQ(other->writes, 0);
    early.tick(100.26);
    EXPECT_EQ(other->writes, 1);
}

TEST_F(PrefStoreTest, ChangesEveryFrameStillReachTheDiskWithinASecond) {
    PrefStore store(backend());
    const double frame = 1.0 / 60.0;
    std::vector<int> setAt;  // value set in each frame
    for (int i = 0; i < 600; ++i) {
        const double now = i * frame;
        // The value is the frame number, so the number found on disk tells directly how old the
        // saved data is.
        store.setInt("Timer", i);
        store.tick(now);
        // 60 frames are one second. At frame 100, for instance, the disk must hold at least 40.
        // The first second is not checked, as nothing need be written yet.
        const int secondAgo = i - 60;
        if (secondAgo >= 0) {
            const auto disk = onDisk(state());
            ASSERT_TRUE(disk.count("Timer")) << "frame " << i;
            ASSERT_GE(std::get<int32_t>(disk.at("Timer")), secondAgo) << "frame " << i;
        }
    }
    // Write-behind batches: 10 s of steady changes take about 40 writes, not 600.
    EXPECT_LE(state().writes, 41);
    // The lower bound shows that steady changes do not keep pushing the write back. A write every
    // 16 frames, one more than a quarter second, would still give 37.
    EXPECT_GE(state().writes, 30);
}

TEST_F(PrefStoreTest, FailedFlushKeepsDataDirtyAndIsRetried) {
    PrefStore store(backend());
    store.setInt("Coins", 1000);
    ASSERT_TRUE(store.flush());
    state().setAsideDocuments.clear();

    // From here each write to the memory backend fails with this text, which must turn up in the
    // log line below.
    state().failWrites = true;
    state().failError = "No space left on device";
    store.setInt("Coins", 2000);
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.getInt("Coins"), 2000);
    // A failed write may not touch the earlier document: memory already has 2000 while the disk
    // keeps 1000.
    EXPECT_EQ(std::get<int32_t>(onDisk(state()).at("Coins")), 1000) << "the old store is untouched";
    EXPECT_TRUE(hasLineContaining("preference store memory could not be written (No space left on device)"));

    // Write-behind keeps retrying, but not every frame.
    const int before = state().failedWrites;
    // Two seconds of frames, 121 ticks, may cause at most 5 attempts; an attempt on each tick
    // would cause 121.
    for (int i = 0; i <= 120; ++i) store.tick(i / 60.0);
    const int retries = state().failedWrites - before;
    EXPECT_GE(retries, 1);
    EXPECT_LE(retries, 5);
    EXPECT_TRUE(store.dirty());

    state().failWrites = false;
    // Carries on at frame 121 so that time keeps moving forward, and stops as soon as a retry has
    // gone through.
    for (int i = 121; i <= 240 && store.dirty(); ++i) store.tick(i / 60.0);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(std::get<int32_t>(onDisk(state()).at("Coins")), 2000);
    EXPECT_TRUE(hasLineContaining("written again"));
}

TEST_F(PrefStoreTest, AbandonedChangesAreNeverWrittenLater) {
    // A command that has reported a failed write must not be contradicted by a retry on exit.
    {
        PrefStore store(backend());
        state().failWrites = true;
        store.setInt("Coins", 5);
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.lastError().empty());
        // Must come before writes work again and the store is destroyed: the destructor flushes a
        // dirty store, and here that flush would succeed and save the 5.
        store.abandonChanges();
        state().failWrites = false;
    }
    EXPECT_EQ(state().writes, 0);
    EXPECT_FALSE(state().document.has_value());
}

TEST_F(PrefStoreTest, DestructorFlushesUnsavedChanges) {
    {
        PrefStore store(backend());
        store.setInt("Coins", 77);
        store.setString("username", "ALI");
    }
    // The write can only come from the destructor, as neither flush nor tick was called.
    EXPECT_EQ(state().writes, 1);
    {
        PrefStore store(backend());
        EXPECT_EQ(store.getInt("Coins"), 77);
        EXPECT_EQ(store.getString("username"), "ALI");
    }
    EXPECT_EQ(state().writes, 1) << "quitting without changes writes nothing";
}

// One damaged document with what must survive of it. The name becomes part of the test's name, so
// it has to be unique and consist of letters, digits and underscores.
struct DamagedCase {
    const char* name;
    std::string document;
    // What is loaded of it: every entry that is valid in itself, and of a document cut short
    // the entries before the cut.
    std::map<std::string, PrefStore::Value> kept = {};
};

// The smallest document with one entry of each type. Cases cut or extend it, so its text and
// validEntries() must be changed together.
std::string validDocument() {
    return R"({"format": "truckgame-preferences", "version": 1, "entries": {"Coins": {"int": 1000}, )"
           R"("x": {"float": 2.5}, "username": {"string": "ALI"}}})";
}

std::map<std::string, PrefStore::Value> validEntries() {
    return {{"Coins", 1000}, {"x", 2.5f}, {"username", std::string("ALI")}};
}

// Puts raw JSON after "k" behind a valid Coins entry, which shows whether the neighbour survives.
// The text is inserted as it is and may bring further members: the duplicate-key case uses this to
// write "k" twice.
std::string withEntry(const std::string& entry) {
    return R"({"format": "truckgame-preferences", "version": 1, "entries": {"Coins": {"int": 5}, "k": )" +
           entry + "}}";
}

// Entries written without spaces: under the bound here, over it as the store writes them.
std::string tightEntries() {
    std::string doc = R"({"format":"truckgame-preferences","version":1,"entries":{)";
    std::map<std::string, PrefStore::Value> entries;
    // Stops within 64 bytes of the bound. Each further entry adds 21 bytes, so the last one ends
    // at least 44 bytes below the bound, and the two closing braces still fit.
    for (int i = 0; doc.size() < PrefStore::kMaxDocumentBytes - 64; ++i) {
        // Starting at 1000000 keeps each key at seven digits, so the entries have equal length.
        const std::string key = "k" + std::to_string(1000000 + i);
        doc += (i ? ",\"" : "\"") + key + "\":{\"int\":1}";
        entries[key] = 1;
    }
    // Confirms that the spaces the store adds when writing push the same entries over the bound;
    // without that the case would test nothing.
    EXPECT_GT(PrefStore::makeDocument(entries).size(), PrefStore::kMaxDocumentBytes);
    return doc + "}}";
}

std::vector<DamagedCase> damagedCases() {
    const std::map<std::string, PrefStore::Value> kCoins5 = {{"Coins", 5}};
    std::string garbage;
    std::mt19937 random(7);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>(random() & 0xff));
    // Rows without a third value expect nothing to be kept: the text, header or size is wrong as a
    // whole, or the cut comes too early. "truncated" keeps 69 of 138 bytes and so ends right after
    // the key "Coins", before its value. Where just one entry is wrong, the Coins entry beside it
    // must survive. With a duplicate key neither value is kept, since nothing tells which one is
    // right.
    return {
        {"truncated", validDocument().substr(0, validDocument().size() / 2)},
        {"truncated_by_one", validDocument().substr(0, validDocument().size() - 1), validEntries()},
        {"zero_length", ""},
        {"whitespace_only", "  \n"},
        {"binary_garbage", garbage},
        {"nul_bytes", std::string(64, '\0')},
        {"array", "[1, 2, 3]"},
        {"number", "42"},
        {"string", "\"prefs\""},
        {"null", "null"},
        {"missing_entries", R"({"format": "truckgame-preferences", "version": 1})"},
        {"entries_is_array", R"({"format": "truckgame-preferences", "version": 1, "entries": []})"},
        {"missing_format", R"({"version": 1, "entries": {}})"},
        {"unknown_format", R"({"format": "other-game", "version": 1, "entries": {}})"},
        {"missing_version", R"({"format": "truckgame-preferences", "entries": {}})"},
        {"wrong_version", R"({"format": "truckgame-preferences", "version": 2, "entries": {}})"},
        {"version_as_string", R"({"format": "truckgame-preferences", "version": "1", "entries": {}})"},
        {"negative_version", R"({"format": "truckgame-preferences", "version": -1, "entries": {}})"},
        {"unexpected_member", R"({"format": "truckgame-preferences", "version": 1, "entries": {}, "x": 1})"},
        {"entry_not_object", withEntry("5"), kCoins5},
        {"entry_empty", withEntry("{}"), kCoins5},
        {"entry_with_two_types", withEntry(R"({"int": 1, "float": 2.0})"), kCoins5},
        {"unknown_type", withEntry(R"({"bool": true})"), kCoins5},
        {"int_above_range", withEntry(R"({"int": 2147483648})"), kCoins5},
        {"int_below_range", withEntry(R"({"int": -2147483649})"), kCoins5},
        {"int_way_out_of_range", withEntry(R"({"int": 99999999999999999999999})"), kCoins5},
        {"int_with_fraction", withEntry(R"({"int": 1.5})"), kCoins5},
        {"int_as_string", withEntry(R"({"int": "5"})"), kCoins5},
        {"float_beyond_float_range", withEntry(R"({"float": 1e39})"), kCoins5},
        {"float_beyond_double_range", withEntry(R"({"float": 1e400})"), kCoins5},
        {"float_as_bool", withEntry(R"({"float": true})"), kCoins5},
        {"float_as_word", withEntry(R"({"float": "lots"})"), kCoins5},
        {"string_as_number", withEntry(R"({"string": 5})"), kCoins5},
        {"huge_digit_run_int", withEntry(R"({"int": )" + std::string(1 << 17, '9') + "})"), kCoins5},
        {"huge_digit_run_float", withEntry(R"({"float": 0.)" + std::string(1 << 17, '1') + "e99999})"),
         kCoins5},
        {"deep_nesting", std::string(100000, '[') + std::string(100000, ']')},
        {"invalid_utf8_in_string", withEntry("{\"string\": \"\xff\xfe\"}"), kCoins5},
        {"duplicate_entry_key", withEntry(R"({"int": 1}, "k": {"int": 2})"), kCoins5},
        {"bad_entries_among_good_ones",
         R"({"format": "truckgame-preferences", "version": 1, "entries": {"a": {"int": 1}, )"
         R"("LevelXP": {"int": 77.5}, "totalMoneyKey": {"int": 1e20}, "b": {"int": [1, {"x": [2]}]}, )"
         R"("c": {"list": {"deep": [[{}], 3]}}, "d": [{"int": 3}], "e": {"float": "x", "int": 3}, )"
         R"("f": {"string": "ok"}, "g": {"float": {"int": 1}}, "h": null, "i": {"float": -0.5}}})",
         {{"a", 1}, {"f", std::string("ok")}, {"i", -0.5f}}},
        {"cut_inside_an_entry",
         validDocument().substr(0, validDocument().find("2.5") + 2),
         {{"Coins", 1000}}},
        {"garbage_after_the_document", validDocument() + "\x01garbage", validEntries()},
        {"larger_than_the_bound",
         withEntry(R"({"string": ")" + std::string(PrefStore::kMaxDocumentBytes, 'x') + "\"}")},
        {"entries_that_grow_past_the_bound_as_written", tightEntries()},
    };
}

// Combines the shared memory state of PrefStoreTest with one DamagedCase per test.
class DamagedStoreTest : public PrefStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

// Runs once for each row: the damaged original must be preserved byte for byte, the valid entries
// loaded, and the event reported in a single log line.
TEST_P(DamagedStoreTest, IsSetAsideWholeAndWhatIsValidInItKept) {
    const std::map<std::string, PrefStore::Value>& kept = GetParam().kept;
    // Has to be in place before the store is built, because the constructor is what loads it.
    state().document = GetParam().document;
    PrefStore store(backend());

    EXPECT_EQ(store.entries(), kept);
    // Anything kept has already been written back by the constructor, so no change is pending.
    EXPECT_FALSE(store.dirty());
    ASSERT_EQ(state().setAsideDocuments.size(), 1u);
    EXPECT_EQ(state().setAsideDocuments[0], GetParam().document);
    ASSERT_EQ(state().setAsideReasons.size(), 1u);
    const std::string& reason = state().setAsideReasons[0];
    EXPECT_FALSE(reason.empty());
    EXPECT_LT(reason.size(), 200u) << "the reason goes into one log line";
    EXPECT_EQ(store.damage(), reason);
    // Rebuilds the end of the log line from the number of kept entries. The whole message is
    // checked, so a change to its wording must be made here too.
    const std::string outcome =
        kept.empty() ? "starting with a fresh store"
                     : "keeping the " + std::to_string(kept.size()) + " entries that could be read";
    EXPECT_TRUE(host::Log::instance().contains("preference store memory is damaged (" + reason +
                                               "); set aside as memory.damaged-1; " + outcome))
        << reason;
    EXPECT_EQ(host::Log::instance().lines().size(), 1u);
    // What was kept is on disk at once, in place of the damaged document.
    EXPECT_EQ(onDisk(state()), kept);

    // The fresh store works and its first write replaces the damage.
    store.setInt("Coins", 10);
    ASSERT_TRUE(store.flush());
    PrefStore reloaded(backend());
    EXPECT_EQ(reloaded.getInt("Coins"), 10);
    // Still one document set aside, so the second store found nothing wrong with what the first
    // one wrote.
    EXPECT_EQ(state().setAsideDocuments.size(), 1u);
}

// Uses the case's name in place of a running number, so a failing test tells which document caused
// it.
INSTANTIATE_TEST_SUITE_P(Documents, DamagedStoreTest, ::testing::ValuesIn(damagedCases()),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST_F(PrefStoreTest, UnreadableStoreIsSetAsideToo) {
    state().document = validDocument();
    // The document itself is valid; only reading it fails. The store cannot know its content, so
    // it starts empty and moves the document away, where a later write cannot replace it.
    state().failReads = true;
    state().failError = "Input/output error";
    PrefStore store(backend());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(state().setAsideDocuments.size(), 1u);
    EXPECT_TRUE(hasLineContaining("preference store memory is damaged (Input/output error); set aside as"));
}

// A first start has no document. That is no damage, so nothing is set aside or logged.
TEST_F(PrefStoreTest, AbsentStoreIsEmptyWithoutComplaint) {
    PrefStore store(backend());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(state().setAsideDocuments.empty());
    EXPECT_TRUE(host::Log::instance().lines().empty());
}

TEST_F(PrefStoreTest, HugeValidStoreLoads) {
    std::string doc = R"({"format": "truckgame-preferences", "version": 1, "entries": {)";
    for (int i = 0; i < 100000; ++i)
        doc += "\"key" + std::to_string(i) + "\": {\"int\": " + std::to_string(i) + "},\n";
    // Each entry above ends in a comma, which this last one needs before it. At no more than 28
    // bytes per entry plus 1 MB of text the document is about 3.9 MB, large but below the 8 MB
    // bound.
    doc += R"("blob": {"string": ")" + std::string(1 << 20, 'x') + "\"}}}";
    state().document = doc;
    PrefStore store(backend());
    EXPECT_TRUE(state().setAsideDocuments.empty());
    EXPECT_EQ(store.entries().size(), 100001u);
    EXPECT_EQ(store.getInt("key99999"), 99999);
    EXPECT_EQ(store.getString("blob").size(), 1u << 20);
}

// What the store writes it must read again: a change that would take the document past the
// bound is refused, to the byte.
TEST_F(PrefStoreTest, AValueThatWouldOutgrowTheBoundIsRefusedAndTheStoreStaysReadable) {
    PrefStore store(backend());
    store.setInt("Coins", 1000);
    // Texts that are written escaped count as they are written.
    const std::string odd = "say \"hi\"\n\\\x01\x7f \xc3\xa7 \xe2\x82\xac";
    store.setString("blob", odd);
    store.setString("a \"key\"\t", odd);
    // The bytes still free with the present entries. Each added 'x' takes one byte in the
    // document, so adding exactly this many fills it to the limit.
    const std::size_t room = PrefStore::kMaxDocumentBytes - store.document().size();
    EXPECT_TRUE(store.setString("blob", odd + std::string(room, 'x')));
    EXPECT_EQ(store.document().size(), PrefStore::kMaxDocumentBytes);
    // Saves the full store and empties the log, so that the checks after the refused changes see
    // only what those changes did.
    ASSERT_TRUE(store.flush());
    host::Log::instance().clear();

    struct Case {
        const char* what;
        std::function<bool(PrefStore&)> change;
    };
    // With no byte left, each change is refused for a different kind of growth: one plain
    // character, a newline that takes two bytes once escaped, a whole new entry, and one more
    // digit from 1000 to 10000.
    const Case cases[] = {
        {"a longer text",
         [&](PrefStore& s) { return s.setString("blob", odd + std::string(room + 1, 'x')); }},
        {"an escaped character more", [&](PrefStore& s) { return s.setString("a \"key\"\t", odd + "\n"); }},
        {"a new key", [](PrefStore& s) { return s.setInt("Star1", 3); }},
        {"a longer number", [](PrefStore& s) { return s.setInt("Coins", 10000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.change(store));
        EXPECT_TRUE(hasLineContaining("would make the store larger than 8 MB; not written"));
    }
    EXPECT_EQ(store.getInt("Coins"), 1000);
    EXPECT_FALSE(store.hasKey("Star1"));
    // A refused change leaves the old value and does not schedule a write.
    EXPECT_FALSE(store.dirty());
    // 999 is one digit shorter than 1000, so a store filled to its limit still accepts changes
    // that do not make it grow.
    EXPECT_TRUE(store.setInt("Coins", 999)) << "a change that fits is written";
    ASSERT_TRUE(store.flush());
    PrefStore reloaded(backend());
    EXPECT_TRUE(state().setAsideDocuments.empty());
    EXPECT_EQ(reloaded.getInt("Coins"), 999);
    EXPECT_EQ(reloaded.getString("blob"), odd + std::string(room, 'x'));
}

TEST_F(PrefStoreTest, LoadDocumentReplacesContentsOrLeavesThemAlone) {
    PrefStore store(backend());
    store.setInt("old", 1);
    ASSERT_TRUE(store.flush());

    std::string error;
    // Unlike loading at start, loadDocument takes all or nothing: Coins is valid in this text, but
    // one int past the 32-bit range rejects the document and the old contents stay.
    EXPECT_FALSE(store.loadDocument(withEntry(R"({"int": 2147483648})"), error));
    EXPECT_NE(error.find("32-bit"), std::string::npos) << error;
    EXPECT_EQ(store.getInt("old"), 1);
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(state().setAsideDocuments.empty()) << "a rejected scenario file is not the player's store";

    ASSERT_TRUE(store.loadDocument(validDocument(), error)) << error;
    EXPECT_FALSE(store.hasKey("old"));
    EXPECT_EQ(store.getInt("Coins"), 1000);
    // Loading replaces the contents in memory only; the disk follows with the next flush.
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(onDisk(state()).count("old"), 0u);
}

// --- The file backend -----------------------------------------------------------------------------

std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened gives an empty list, the same as an empty one.
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order. Sorting lets tests compare whole lists and rely on "prefs.json"
    // coming before its set-aside copies.
    std::sort(names.begin(), names.end());
    return names;
}

// Deletes depth first, because rmdir only removes empty folders. lstat does not follow links, so a
// symbolic link is removed itself and its target is left alone. A path that does not exist is
// ignored.
void removeTree(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) {
        for (const std::string& name : listFolder(path)) removeTree(path + "/" + name);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// Replaces the file's content. The stream closes on return, so a store opened next sees all of it.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Returns the bytes unchanged; a file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fixture for the file-backed tests: each gets its own temporary folder, which is removed with all
// its contents afterwards.
class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Log::instance().setEcho(false);
        host::Log::instance().clear();
        // Must be a writable array, as mkdtemp replaces the X characters in place with the name it
        // chose.
        char name[] = "/tmp/prefstore-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
    }
    void TearDown() override { removeTree(root_); }

    std::unique_ptr<platform::FileStoreBackend> backend(const std::string& folder) {
        // The fixed clock makes the names of set-aside files predictable: this second is 19:06:41
        // UTC, which gives the 190641 the tests expect at the end of the name.
        return std::make_unique<platform::FileStoreBackend>(folder, [] { return std::time_t{1797966401}; });
    }

    std::string root_;
};

TEST_F(FileStoreTest, RoundTripCreatesNestedFolderAndLeavesNoTemporaryFile) {
    const std::string folder = root_ + "/deep/er/store";
    {
        PrefStore store(backend(folder));
        EXPECT_TRUE(store.entries().empty());
        store.setInt("Coins", 1000);
        store.setFloat("x", 0.1f);
        store.setString("username", "\u015eAH\u0130N");
        ASSERT_TRUE(store.flush());
        // Checked right after a flush, while the store is still open, so the temporary file must
        // be gone by then and not just after the destructor.
        EXPECT_EQ(listFolder(folder), std::vector<std::string>{"prefs.json"});
        store.setInt("Coins", 1001);
        ASSERT_TRUE(store.flush());
        store.setInt("Coins", 1002);  // left for the destructor
    }
    EXPECT_EQ(listFolder(folder), std::vector<std::string>{"prefs.json"});
    // The trailing slash must lead to the same file as the path without it.
    PrefStore reloaded(backend(folder + "/"));
    EXPECT_EQ(reloaded.getInt("Coins"), 1002);
    EXPECT_EQ(bitsOf(reloaded.getFloat("x")), bitsOf(0.1f));
    EXPECT_EQ(reloaded.getString("username"), "\u015eAH\u0130N");
    EXPECT_EQ(readFile(folder + "/prefs.json"), reloaded.document());
    EXPECT_TRUE(host::Log::instance().lines().empty());
}

TEST_F(FileStoreTest, DamagedFileIsSetAsideWithATimestampedName) {
    const std::string path = root_ + "/prefs.json";
    writeFile(path, "{\"format\": \"truckgame-pref");
    {
        PrefStore store(backend(root_));
        EXPECT_TRUE(store.entries().empty());
    }
    const std::string aside = path + ".damaged-20261222-190641";
    ASSERT_EQ(host::Log::instance().lines().size(), 1u);
    const std::string& line = host::Log::instance().lines()[0];
    // rfind with position 0 tests for a prefix. The text has 26 bytes, so the parser meets the end
    // at byte 27. The parser's own words after the colon are left unchecked, and the end of the
    // line is compared separately.
    EXPECT_EQ(line.rfind("preference store " + path + " is damaged (not valid JSON at byte 27: ", 0), 0u)
        << line;
    const std::string tail = "); set aside as " + aside + "; starting with a fresh store";
    EXPECT_TRUE(line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
        << line;
    EXPECT_EQ(readFile(aside), "{\"format\": \"truckgame-pref");
    // With nothing to keep and nothing changed, no new prefs.json is written, not even by the
    // destructor.
    EXPECT_EQ(listFolder(root_), std::vector<std::string>{"prefs.json.damaged-20261222-190641"});

    // Damaged again within the same second: the earlier one is kept, the new one gets a counter.
    writeFile(path, "");
    { PrefStore store(backend(root_)); }
    // This is valid JSON but not an object, so it counts as damage too. The clock has not moved,
    // so the name is taken twice already and the counter goes to 3.
    writeFile(path, "[]");
    { PrefStore store(backend(root_)); }
    EXPECT_EQ(readFile(aside), "{\"format\": \"truckgame-pref");
    EXPECT_EQ(readFile(aside + "-2"), "");
    EXPECT_EQ(readFile(aside + "-3"), "[]");
    EXPECT_TRUE(hasLineContaining("is damaged (the file is empty); set aside as " + aside + "-2"));
}

// One wrong entry used to cost the whole save: the damaged file is still set aside byte for
// byte, and a store of every valid entry takes its place at once.
TEST_F(FileStoreTest, OneWrongEntryKeepsTheRestOnDiskBesideTheDamagedFile) {
    const std::string path = root_ + "/prefs.json";
    // Five entries, of which two are wrong: 77.5 has a fraction and 1e20 is far beyond an int.
    // Coins, Star3 and username remain, the 3 entries named in the log line.
    const std::string damaged = R"({"format": "truckgame-preferences", "version": 1, "entries": {)"
                                R"("Coins": {"int": 1200}, "LevelXP": {"int": 77.5}, "Star3": {"int": 5}, )"
                                R"("totalMoneyKey": {"int": 1e20}, "username": {"string": "ALI"}}})";
    writeFile(path, damaged);
    { PrefStore store(backend(root_)); }
    const std::string aside = path + ".damaged-20261222-190641";
    EXPECT_EQ(readFile(aside), damaged);
    EXPECT_EQ(listFolder(root_),
              (std::vector<std::string>{"prefs.json", "prefs.json.damaged-20261222-190641"}));
    ASSERT_EQ(host::Log::instance().lines().size(), 1u);
    // The reason spells out the first wrong entry and only counts the others, which keeps it to
    // one line however many there are.
    EXPECT_EQ(host::Log::instance().lines()[0],
              "preference store " + path +
                  R"( is damaged (entry "LevelXP": int value is not an integer (and 1 more )"
                  "entries)); set aside as " +
                  aside + "; keeping the 3 entries that could be read");
    PrefStore again(backend(root_));
    EXPECT_EQ(again.damage(), "") << "what was kept is a whole store";
    EXPECT_EQ(again.getInt("Coins"), 1200);
    EXPECT_EQ(again.getInt("Star3"), 5);
    EXPECT_EQ(again.getString("username"), "ALI");
    EXPECT_FALSE(again.hasKey("LevelXP"));
    EXPECT_FALSE(again.hasKey("totalMoneyKey"));
}

TEST_F(FileStoreTest, StoreThatIsNotAFileIsSetAside) {
    // A folder stands where the file belongs. It has to be moved aside and not just reported, or
    // the later flush could not put a file under that name.
    ASSERT_EQ(mkdir((root_ + "/prefs.json").c_str(), 0755), 0);
    PrefStore store(backend(root_));
    EXPECT_TRUE(hasLineContaining("is damaged (not a regular file); set aside as"));
    store.setInt("Coins", 3);
    EXPECT_TRUE(store.flush());
}

// Making room for the file first would end every start with std::bad_alloc (a sparse file of
// 50 GB takes nothing on disk); a file beyond the bound is damage like any other.
TEST_F(FileStoreTest, AFileBeyondTheSizeBoundIsSetAsideWithOneLogLine) {
    const std::string path = root_ + "/prefs.json";
    // One size far beyond memory and one a single byte over the bound, to test the limit exactly.
    const unsigned long long sizes[] = {50ull << 30, PrefStore::kMaxDocumentBytes + 1ull};
    for (const unsigned long long size : sizes) {
        SCOPED_TRACE(size);
        host::Log::instance().clear();
        writeFile(path,
                  R"({"format": "truckgame-preferences", "version": 1, "entries": {"Coins": {"int": 5}}})");
        // truncate lengthens the file with zero bytes. The start stays a valid document with Coins
        // 5, so the empty store below shows that the size alone decides.
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
        {
            PrefStore store(backend(root_));
            EXPECT_TRUE(store.entries().empty());
            store.setInt("Coins", 7);
        }
        ASSERT_EQ(host::Log::instance().lines().size(), 1u);
        EXPECT_TRUE(hasLineContaining("is damaged (the file is larger than 8 MB); set aside as " + path +
                                      ".damaged-"));
        struct stat info {};
        const std::vector<std::string> names = listFolder(root_);
        // Sorted, the fresh prefs.json comes first and the set-aside file second. That second file
        // is removed at the end of each round, because the fixed clock would otherwise add a third
        // name in the next one.
        ASSERT_EQ(names.size(), 2u);
        ASSERT_EQ(::stat((root_ + "/" + names[1]).c_str(), &info), 0);
        EXPECT_EQ(static_cast<unsigned long long>(info.st_size), size) << "set aside whole";
        EXPECT_EQ(PrefStore(backend(root_)).getInt("Coins"), 7) << "the fresh store is kept";
        ::unlink((root_ + "/" + names[1]).c_str());
    }
}

TEST_F(FileStoreTest, LeftoverTemporaryFilesAreIgnoredAndRemoved) {
    {
        PrefStore store(backend(root_));
        store.setInt("Coins", 1);
    }
    // Leftovers of a write that was interrupted, one with half a document and one empty. Opening
    // the store removes files with this prefix, while notes.txt must stay.
    writeFile(root_ + "/prefs.json.tmp-AbC123", "{\"format\": \"truckgame-preferences\", \"vers");
    writeFile(root_ + "/prefs.json.tmp-zzzzzz", "");
    writeFile(root_ + "/notes.txt", "the player's own file");
    PrefStore store(backend(root_));
    EXPECT_EQ(store.getInt("Coins"), 1);
    EXPECT_FALSE(hasLineContaining("damaged"));
    EXPECT_EQ(listFolder(root_), (std::vector<std::string>{"notes.txt", "prefs.json"}));
}

TEST_F(FileStoreTest, WriteFailureIsLoggedAndTheChangesKept) {
    // A regular file in the middle of the path makes it impossible to create the folder, whatever
    // rights the user running the test has.
    writeFile(root_ + "/blocker", "a file where the folder should be");
    PrefStore store(backend(root_ + "/blocker/store"));
    store.setInt("Coins", 9);
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.getInt("Coins"), 9);
    EXPECT_TRUE(
        hasLineContaining("preference store " + root_ + "/blocker/store/prefs.json could not be written"));
    // Clear the way, and the retry succeeds.
    unlink((root_ + "/blocker").c_str());
    // The same store object succeeds now, so the folder is created when writing and not only when
    // the backend is built.
    EXPECT_TRUE(store.flush());
    PrefStore reloaded(backend(root_ + "/blocker/store"));
    EXPECT_EQ(reloaded.getInt("Coins"), 9);
}

// Counts matching lines, not matches: each comparison adds 0 or 1.
int linesContaining(const std::string& text) {
    int n = 0;
    for (const std::string& line : host::Log::instance().lines()) n += line.find(text) != std::string::npos;
    return n;
}

TEST_F(FileStoreTest, AFullDiskIsLoggedOnceAndItsRecoveryOnce) {
    PrefStore store(backend(root_));
    store.setString("big", std::string(4096, 'x'));
    // A file size limit makes every write fail as a full disk would.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // Lowers only the soft limit, which the process may raise again later. 1024 bytes are too few
    // for the 4096-byte text.
    small.rlim_cur = 1024;
    // By default SIGXFSZ ends the process. When it is ignored, the write fails with "File too
    // large" instead, which the store can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    for (int frame = 0; frame < 60 * 60; ++frame) store.tick(frame / 60.0);  // a minute of retries
    // The limit applies to the whole process, so it is lifted before the checks and before
    // anything else writes a file.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(store.dirty());
    // Many attempts fail during that minute, but only the first is logged; otherwise the retries
    // would flood the log.
    EXPECT_EQ(linesContaining("could not be written"), 1);
    EXPECT_TRUE(hasLineContaining("cannot write a temporary file in " + root_ + ": File too large"));
    // Frame 3600 follows the last one above, so the clock does not jump back. 100 frames give the
    // next retry more than 1.6 s to happen.
    for (int frame = 3600; frame < 3700 && store.dirty(); ++frame) store.tick(frame / 60.0);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(linesContaining("written again"), 1);
    // The failed attempts must not leave their temporary files behind.
    EXPECT_EQ(listFolder(root_), (std::vector<std::string>{"prefs.json"}));
}

TEST(Log, KeepsItsNewestLinesWithinItsBounds) {
    host::Log& log = host::Log::instance();
    log.setEcho(false);
    log.clear();
    // The counter is compared with its value at the start, since earlier tests have written to the
    // same log.
    const std::size_t start = log.written();
    const std::string big(64 * 1024, 'z');
    for (int i = 0; i < 1000; ++i) log.write(big + std::to_string(i));
    std::size_t bytes = 0;
    for (const auto& line : log.lines()) bytes += line.size();
    EXPECT_LE(bytes, host::Log::kMaxBytes);
    // When the bound is exceeded the oldest lines go, so the last one written must still be there.
    EXPECT_EQ(log.lines().back(), big + "999");
    // written() counts lines that were dropped as well, so it grows by all 1000.
    EXPECT_EQ(log.written(), start + 1000);
    // Short lines test the other bound: these are limited by their number and not by their size.
    for (std::size_t i = 0; i < host::Log::kMaxLines + 10; ++i) log.write("line");
    EXPECT_LE(log.lines().size(), host::Log::kMaxLines);
    log.clear();
}

TEST_F(FileStoreTest, SetAsideOfAnAbsentFileMovesNothing) {
    platform::FileStoreBackend file(root_);
    // An empty name tells the caller that nothing was moved.
    EXPECT_EQ(file.setAside("test"), "");
    std::string document = "stale";
    std::string error;
    // An absent file reads as success with an empty document, so a first start is not taken for an
    // error. The "stale" text shows that the output is cleared and not just left alone.
    EXPECT_TRUE(file.read(document, error));
    EXPECT_EQ(document, "");
    platform::FileStoreBackend missing(root_ + "/not/there");
    EXPECT_TRUE(missing.read(document, error)) << error;
}

// Fixture that saves and restores the variables its test changes, because the environment is
// shared by the whole process.
class StoreFolderTest : public ::testing::Test {
protected:
    static constexpr const char* kNames[] = {"TRUCKGAME_STORE", "XDG_DATA_HOME", "HOME"};
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // Keeps unset apart from set but empty, so TearDown restores exactly what was there.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) set(kNames[i], saved_[i]);
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    // Holds one value for each entry of kNames, in the same order; TearDown pairs them by index.
    std::vector<std::optional<std::string>> saved_;
};

// TRUCKGAME_STORE wins and is used as given, without the game's name. Next comes XDG_DATA_HOME,
// but only as an absolute path, so "relative/xdg" falls through to HOME. An empty variable counts
// as unset, and a trailing slash does not double the separator.
TEST_F(StoreFolderTest, EnvironmentRules) {
    struct Case {
        std::optional<std::string> store, xdg, home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/srv/saves", "/xdg", "/home/ali", "/srv/saves"},
        {std::nullopt, "/xdg", "/home/ali", "/xdg/truckgame/"},
        {std::nullopt, "/xdg/", "/home/ali", "/xdg/truckgame/"},
        {"", "/xdg", "/home/ali", "/xdg/truckgame/"},
        {std::nullopt, "relative/xdg", "/home/ali", "/home/ali/.local/share/truckgame/"},
        {std::nullopt, "", "/home/ali", "/home/ali/.local/share/truckgame/"},
        {std::nullopt, std::nullopt, "/home/ali", "/home/ali/.local/share/truckgame/"},
        {std::nullopt, std::nullopt, "/home/ali/", "/home/ali/.local/share/truckgame/"},
    };
    for (const Case& c : cases) {
        set("TRUCKGAME_STORE", c.store);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(platform::defaultStoreFolder("truckgame"), c.expected)
            << "store=" << c.store.value_or("<unset>") << " xdg=" << c.xdg.value_or("<unset>")
            << " home=" << c.home.value_or("<unset>");
    }
}

}  // namespace
