// Thousands of damaged store documents made from a good one (cut short, bits flipped, types
// changed, values blown up, bytes added and removed): each either loads as a whole or is set
// aside whole with a log line, the game keeping what is valid in it; none crashes. One wrong
// value loses only its own entry; a document cut short keeps only what came before the cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "host/Log.h"
#include "host/PrefStore.h"

namespace {

using host::MemoryStoreBackend;
using host::PrefStore;

// The nine entries cover all three value types plus text that needs escaping and multi-byte
// characters, so a random cut or flip can hit each of these. The "Coins" key has to stay, because
// the duplicate-entry damage looks it up by name.
std::string goodDocument() {
    std::map<std::string, PrefStore::Value> entries;
    entries["totalMoneyKey"] = 12500;
    entries["Coins"] = -40;
    entries["Star12"] = 3;
    entries["2Exhaust5"] = 3;
    entries["LevelTime0"] = 125.9f;
    entries["volume"] = 0.25f;
    entries["tiny"] = 1e-30f;
    entries["PlayerName"] = std::string("Ada \"the\" driver\n\\ \xc3\xa7 \xe2\x82\xac");
    entries["Plate"] = std::string("34 TR 2026");
    return PrefStore::makeDocument(entries);
}

// atoi gives 0 for text that is not a number, so an unset, wordy, zero or negative setting all end
// at 10000 cases.
int caseCount() {
    const char* env = std::getenv("TRUCKGAME_DAMAGE_CASES");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 10000;
}

// The result may equal the input, for example when a search from a random position finds nothing
// to replace. Callers therefore have to ask the parser whether a document is still valid instead
// of assuming it is broken.
std::string damage(const std::string& good, std::mt19937& random) {
    std::string doc = good;
    // Gives an index from 0 to n - 1, and 0 for n == 0, where the remainder would be undefined. An
    // empty document does occur: a double damage can cut it to nothing first.
    auto pick = [&](std::size_t n) { return n ? static_cast<std::size_t>(random() % n) : 0; };
    switch (random() % 8) {
        case 0:  // cut short anywhere
            doc.resize(pick(doc.size()));
            break;
        case 1:  // a few bits flipped
            for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n && !doc.empty(); ++i)
                doc[pick(doc.size())] ^= static_cast<char>(1u << (random() % 8));
            break;
        case 2: {  // a value read as another type
            static const char* kinds[] = {"\"int\"", "\"float\"", "\"string\"", "\"bool\"", "\"\""};
            // Only the first three names occur in a good document, so the search draws from those,
            // while the replacement draws from all five and may pick the same name again.
            const std::size_t at = doc.find(kinds[random() % 3], pick(doc.size()));
            const std::size_t end = at == std::string::npos ? at : doc.find('"', at + 1);
            if (end != std::string::npos) doc.replace(at, end + 1 - at, kinds[random() % 5]);
            break;
        }
        case 3: {  // a value blown up past what it can hold
            // Not each of these is wrong everywhere: the 65536-letter text is a fine string value
            // and the long fraction a fine float. The last one opens 3001 brackets and closes
            // 3001, so only its depth and type are unusual.
            static const std::string giants[] = {std::string(5000, '9'), "1e999", "-1e999", "2147483648",
                                                 "\"" + std::string(1 << 16, 'x') + "\"", "0." + std::string(4000, '1'),
                                                 "[" + std::string(3000, '[') + std::string(3001, ']')};
            // The value starts two characters after the colon and runs up to the next brace or
            // comma. If the hit is the colon after a key, as in "Coins": {"int": -40}, the whole
            // inner object goes and its closing brace stays behind.
            const std::size_t colon = doc.find(": ", pick(doc.size()));
            const std::size_t end = colon == std::string::npos ? colon : doc.find_first_of("},", colon);
            if (end != std::string::npos) doc.replace(colon + 2, end - colon - 2, giants[random() % 7]);
            break;
        }
        case 4:  // random bytes put in
            doc.insert(pick(doc.size() + 1), std::string(1 + pick(16), static_cast<char>(random() & 0xff)));
            break;
        case 5: {  // a span taken out
            const std::size_t at = pick(doc.size());
            doc.erase(at, 1 + pick(40));
            break;
        }
        case 6: {  // an entry written twice
            // Copies from the key to the first closing brace, so {"int": -40} comes along whole
            // and the key then stands twice in the same object.
            const std::size_t at = doc.find("\"Coins\"");
            const std::size_t end = at == std::string::npos ? at : doc.find('}', at);
            if (end != std::string::npos) doc.insert(end + 1, ", " + doc.substr(at, end + 1 - at));
            break;
        }
        default:  // two damages at once
            // Each inner call recurses with a chance of 1 in 8, so a call starts 0.25 further
            // calls on average and the recursion dies out.
            doc = damage(damage(good, random), random);
            break;
    }
    return doc;
}

std::map<std::string, PrefStore::Value> goodEntries() {
    std::map<std::string, PrefStore::Value> entries;
    PrefStore::parseDocument(goodDocument(), entries, *std::make_unique<std::string>());
    return entries;
}

TEST(PrefStoreDamage, EveryDamagedDocumentIsSetAsideWholeWithALogLineAndWhatIsValidKept) {
    host::Log::instance().setEcho(false);
    const std::string good = goodDocument();
    std::mt19937 random(20261224);
    int setAside = 0, loaded = 0, partly = 0;
    const int cases = caseCount();
    for (int i = 0; i < cases; ++i) {
        const std::string doc = damage(good, random);
        host::Log::instance().clear();
        auto backend = MemoryStoreBackend::holding(doc);
        auto state = backend->shared();
        PrefStore store(std::move(backend));

        std::map<std::string, PrefStore::Value> kept;
        std::string error;
        const bool valid = PrefStore::readDocument(doc, kept, error);
        if (valid) {
            ++loaded;
            ASSERT_TRUE(state->setAsideDocuments.empty()) << "case " << i << ": a valid document was set aside";
            ASSERT_EQ(store.entries(), kept) << "case " << i << ": loaded differently from how it reads";
            ASSERT_EQ(store.damage(), "") << "case " << i;
        } else {
            ++setAside;
            partly += !kept.empty();
            ASSERT_EQ(state->setAsideDocuments.size(), 1u) << "case " << i << ": " << error;
            ASSERT_EQ(state->setAsideDocuments[0], doc) << "case " << i << ": the set-aside copy is not the file";
            ASSERT_EQ(store.entries(), kept) << "case " << i << ": loaded other than what is valid in it";
            const std::string& reason = state->setAsideReasons.at(0);
            ASSERT_FALSE(reason.empty()) << "case " << i;
            ASSERT_EQ(store.damage(), reason) << "case " << i;
            const std::string outcome =
                kept.empty() ? "starting with a fresh store"
                             : "keeping the " + std::to_string(kept.size()) + " entries that could be read";
            ASSERT_TRUE(host::Log::instance().contains("preference store memory is damaged (" + reason +
                                                       "); set aside as memory.damaged-1; " + outcome))
                << "case " << i << ": no log line for " << reason;
            // What was kept is a whole document on disk again.
            if (kept.empty())
                ASSERT_FALSE(state->document.has_value()) << "case " << i;
            else
                ASSERT_EQ(state->document.value_or(""), PrefStore::makeDocument(kept)) << "case " << i;
        }
    }
    EXPECT_GT(setAside, cases / 2) << "the damage is too mild to test anything";
    EXPECT_GT(partly, 0);
    RecordProperty("set_aside", setAside);
    RecordProperty("kept_some", partly);
    RecordProperty("loaded", loaded);
}

// A value that is wrong in itself (77.5 for an int, money of 1e20, a list, another type) loses
// its own entry and nothing else.
TEST(PrefStoreDamage, OneWrongValueLosesOnlyItsEntry) {
    host::Log::instance().setEcho(false);
    const std::string good = goodDocument();
    const std::map<std::string, PrefStore::Value> all = goodEntries();
    const std::string wrong[] = {"{\"int\": 77.5}",
                                 "{\"int\": 1e20}",
                                 "{\"int\": 2147483648}",
                                 "{\"float\": 1e39}",
                                 "{\"float\": true}",
                                 "{\"string\": 5}",
                                 "{\"int\": [1, [2, {\"a\": 3}]]}",
                                 "{\"bool\": {\"int\": 1}}",
                                 "{}",
                                 "{\"int\": 1, \"int\": 2}",
                                 "[{\"int\": 1}]",
                                 "null"};
    for (const auto& [key, value] : all) {
        // The entry's value in the document: from after the key to the end of its object.
        const std::string quotedKey = nlohmann::json(key).dump();
        const std::size_t at = good.find(quotedKey + ": ");
        ASSERT_NE(at, std::string::npos) << key;
        const std::size_t start = at + quotedKey.size() + 2;
        const std::size_t end = good.find("}", good.find_first_of(":", start) + 1) + 1;
        for (const std::string& w : wrong) {
            SCOPED_TRACE(key + " = " + w);
            const std::string doc = good.substr(0, start) + w + good.substr(end);
            PrefStore store(MemoryStoreBackend::holding(doc));
            std::map<std::string, PrefStore::Value> expected = all;
            expected.erase(key);
            EXPECT_EQ(store.entries(), expected);
            EXPECT_NE(store.damage().find(nlohmann::json(key).dump(-1, ' ', false).substr(0, 20)),
                      std::string::npos)
                << "the reason names the entry: " << store.damage();
        }
    }
}

// Cut short anywhere, a document keeps exactly the entries that came whole before the cut.
TEST(PrefStoreDamage, ACutKeepsTheWholeEntriesBeforeIt) {
    host::Log::instance().setEcho(false);
    const std::string good = goodDocument();
    const std::map<std::string, PrefStore::Value> all = goodEntries();
    std::map<std::string, PrefStore::Value> before;
    ASSERT_EQ(good.substr(good.size() - 2), "}\n");
    for (std::size_t length = 0; length < good.size() - 1; ++length) {
        std::map<std::string, PrefStore::Value> kept;
        std::string error;
        ASSERT_FALSE(PrefStore::readDocument(good.substr(0, length), kept, error)) << length;
        for (const auto& [key, value] : kept) ASSERT_EQ(all.at(key), value) << length << ": " << key;
        for (const auto& [key, value] : before) ASSERT_EQ(kept.count(key), 1u) << length << ": lost " << key;
        before = kept;
    }
    EXPECT_EQ(before, all) << "cut by its last brace, every entry is kept";
}

}  // namespace
