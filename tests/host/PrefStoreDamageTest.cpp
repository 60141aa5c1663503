// Thousands of damaged store documents made from a good one (cut short, bits flipped, types
// changed, values blown up, bytes added and removed): each either loads as a whole or is set
// aside with a log line and the game starts fresh; none crashes or loads half.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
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

TEST(PrefStoreDamage, EveryDamagedDocumentLoadsWholeOrIsSetAsideWithALogLine) {
    host::Log::instance().setEcho(false);
    const std::string good = goodDocument();
    std::mt19937 random(20261224);
    int setAside = 0, loaded = 0;
    const int cases = caseCount();
    for (int i = 0; i < cases; ++i) {
        const std::string doc = damage(good, random);
        host::Log::instance().clear();
        auto backend = MemoryStoreBackend::holding(doc);
        // The state handle is taken before the backend moves into the store; afterwards it is the
        // only way to see what was set aside.
        auto state = backend->shared();
        PrefStore store(std::move(backend));

        std::map<std::string, PrefStore::Value> parsed;
        std::string error;
        // The static parser acts as the judge for the same text the constructor has just loaded,
        // so the test needs no list of which damages are harmless.
        const bool valid = PrefStore::parseDocument(doc, parsed, error);
        if (valid) {
            ++loaded;
            ASSERT_TRUE(state->setAsideDocuments.empty()) << "case " << i << ": a valid document was set aside";
            ASSERT_EQ(store.entries(), parsed) << "case " << i << ": loaded differently from how it reads";
        } else {
            ++setAside;
            ASSERT_EQ(state->setAsideDocuments.size(), 1u) << "case " << i << ": " << error;
            ASSERT_EQ(state->setAsideDocuments[0], doc) << "case " << i << ": the set-aside copy is not the file";
            ASSERT_TRUE(store.entries().empty()) << "case " << i << ": half a damaged store was loaded";
            const std::string& reason = state->setAsideReasons.at(0);
            ASSERT_FALSE(reason.empty()) << "case " << i;
            // Each case has its own backend and a cleared log, so the number is 1 each time and
            // the line cannot come from an earlier case.
            ASSERT_TRUE(host::Log::instance().contains("preference store memory is damaged (" + reason +
                                                       "); set aside as memory.damaged-1; starting with a fresh store"))
                << "case " << i << ": no log line for " << reason;
        }
    }
    // Guards the test itself: with 10000 cases, more than 5000 must be rejected, or the damages
    // would mainly exercise the good path.
    EXPECT_GT(setAside, cases / 2) << "the damage is too mild to test anything";
    RecordProperty("set_aside", setAside);
    RecordProperty("loaded", loaded);
}

}  // namespace
