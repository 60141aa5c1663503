#include "host/PrefStore.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "host/FileRead.h"
#include "host/Log.h"
#include "host/ui/Utf8.h"

namespace host {

namespace {

using nlohmann::json;

// Non-finite floats have no JSON number; they are written as these strings so they survive.
constexpr const char* kNaN = "NaN";
constexpr const char* kInfinity = "Infinity";
constexpr const char* kMinusInfinity = "-Infinity";

// The replace handler turns invalid UTF-8 into the replacement character; the library's default
// handler would throw instead.
std::string quoted(const std::string& text) {
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Keys in log lines are cut short so a garbage document cannot flood the log.
std::string quotedForLog(const std::string& key) {
    constexpr std::size_t kMax = 48;
    if (key.size() <= kMax) return quoted(key);
    // The cut counts bytes and can split a multi-byte character, which quoted() then replaces.
    return quoted(key.substr(0, kMax)) + "...";
}

uint32_t floatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Values of different types are never the same, so int 1 over float 1 counts as a change.
// Comparing bits also makes a NaN equal to itself, where == would report a change each time the
// same NaN is set.
bool sameValue(const PrefStore::Value& a, const PrefStore::Value& b) {
    if (a.index() != b.index()) return false;
    // Bitwise for floats: -0.0f replacing 0.0f is a change that must reach the disk.
    if (const float* fa = std::get_if<float>(&a)) return floatBits(*fa) == floatBits(std::get<float>(b));
    return a == b;
}

// A double that rounds to a finite float, or false. Plain conversion of a larger double is
// undefined, and a document must not be able to cause that.
bool toFloat(double value, float& out) {
    // Neighbouring floats just below FLT_MAX are 2^104 apart, so half a step is 2^103. A double
    // under this limit rounds to FLT_MAX, while one exactly on it would round to infinity, hence
    // the strict comparison below.
    static const double kLimit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);  // half an ulp above
    // Written as a negated "less than" so that NaN, which fails every comparison, is refused as
    // well.
    if (!(std::fabs(value) < kLimit)) return false;
    if (std::fabs(value) > static_cast<double>(FLT_MAX)) {
        out = value > 0 ? FLT_MAX : -FLT_MAX;
        return true;
    }
    out = static_cast<float>(value);
    return true;
}

// The shortest decimal that reads back as exactly `value` through the reader's own path
// (strtod, then rounding to float), always with a '.' or exponent so it is read as a float.
std::string formatFloat(float value) {
    char text[64];
    bool exact = false;
    // Nine significant digits are enough to tell any two floats apart. For 0.1f the first pass
    // prints "0.1", which reads back to the same bits, so the loop ends there.
    for (int digits = 1; digits <= 9 && !exact; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        float back = 0.0f;
        exact = toFloat(std::strtod(text, nullptr), back) && floatBits(back) == floatBits(value);
    }
    if (!exact) std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
    std::string out = text;
    bool isFloatToken = false;
    for (char& c : out) {
        // The C library writes the locale's decimal separator; JSON wants '.'.
        if (!(c >= '0' && c <= '9') && c != '-' && c != '+' && c != 'e') c = '.';
        if (c == '.' || c == 'e') isFloatToken = true;
    }
    // 3.0f prints as "3" and becomes "3.0", while "1e+10" already has an exponent. It matters most
    // for negative zero: "-0" would be parsed as an integer and lose its sign.
    if (!isFloatToken) out += ".0";
    return out;
}

// Wraps each value in an object whose one member names the type, such as {"int": 5}, so an int and
// a float of equal value stay apart after a reload.
std::string formatValue(const PrefStore::Value& value) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) return "{\"int\": " + std::to_string(*i) + "}";
    if (const float* f = std::get_if<float>(&value)) {
        // NaN and the infinities are handled before formatFloat, whose output has to be a JSON
        // number. The sign and payload bits of a NaN are not kept.
        if (std::isnan(*f)) return std::string("{\"float\": \"") + kNaN + "\"}";
        if (std::isinf(*f))
            return std::string("{\"float\": \"") + (*f > 0 ? kInfinity : kMinusInfinity) + "\"}";
        return "{\"float\": " + formatFloat(*f) + "}";
    }
    return "{\"string\": " + quoted(std::get<std::string>(value)) + "}";
}

// The length of quoted(text), without writing it where nothing needs an escape.
std::size_t quotedBytes(const std::string& text) {
    for (unsigned char ch : text)
        if (ch < 0x20 || ch == '"' || ch == '\\') return quoted(text).size();
    return text.size() + 2;
}

// The bytes one entry takes in the document, without the separator before it.
std::size_t entryBytes(const std::string& key, const PrefStore::Value& value) {
    constexpr std::size_t kStringWords = 12;  // {"string": ...}
    const std::string* text = std::get_if<std::string>(&value);
    return quotedBytes(key) + 2 + (text ? kStringWords + quotedBytes(*text) : formatValue(value).size());
}

// The size of the document of `count` entries whose entryBytes add up to `bytes`, exactly as
// makeDocument writes it: each entry on a line of its own after ",\n    " (the first without
// the comma), and the list closed on a line of its own.
std::size_t documentBytes(std::size_t count, std::size_t bytes) {
    static const std::size_t kEmpty = PrefStore::makeDocument({}).size();
    return count == 0 ? kEmpty : kEmpty + 2 + bytes + count * 6;
}

std::size_t documentBytes(const std::map<std::string, PrefStore::Value>& entries) {
    std::size_t bytes = 0;
    for (const auto& [key, value] : entries) bytes += entryBytes(key, value);
    return documentBytes(entries.size(), bytes);
}

std::string tooLarge() {
    return "the document is larger than " + byteSizeText(PrefStore::kMaxDocumentBytes);
}

// Reads a document straight into entries, event by event: no JSON tree of a big store is built.
// An entry that is wrong in itself (a value of the wrong kind or out of range, an unknown type,
// a key written twice) is left out and the reading goes on; anything else out of place stops
// it, keeping the entries read before. The first reason is kept for the log.
class DocumentReader final : public json::json_sax_t {
public:
    enum class Result {
        Whole,    // every entry read
        Damaged,  // what the entries hold is this store's, but some could not be read
        Lost      // not this store's document at all, or too damaged to tell
    };

    // Both arguments are held by reference and have to outlive the reader. They should arrive
    // empty: an old entry would look like a duplicate, and an old error text would hide the real
    // reason.
    DocumentReader(std::map<std::string, PrefStore::Value>& entries, std::string& error)
        : entries_(entries), error_(error) {}

    // Called with sax_parse's result.
    Result finish(bool parsed) {
        if (!parsed && !stopped_) {
            // The parser stopped on its own: a syntax error.
            stopped_ = true;
            stopReason_ = "not valid JSON";
            if (syntaxPosition_ > 0) stopReason_ += " at byte " + std::to_string(syntaxPosition_);
            if (!syntaxDetail_.empty()) stopReason_ += ": " + syntaxDetail_;
        }
        if (!stopped_) {
            if (!sawFormat_)
                stop("no format name");
            else if (!sawVersion_)
                stop("no version number");
            else if (!sawEntries_)
                stop("no entries");
        }
        for (const std::string& key : duplicates_) entries_.erase(key);
        if (stopped_) {
            error_ = stopReason_;
            if (badEntries_ > 0) error_ += " (and " + std::to_string(badEntries_) + " entries before it)";
            // Entries are only this store's when its format and version came before the damage.
            return sawFormat_ && sawVersion_ && !frameWrong_ ? Result::Damaged : Result::Lost;
        }
        if (badEntries_ == 0) return Result::Whole;
        error_ = firstProblem_;
        if (badEntries_ > 1) error_ += " (and " + std::to_string(badEntries_ - 1) + " more entries)";
        return Result::Damaged;
    }

    bool null() override { return scalar(Kind::Null); }
    bool boolean(bool) override { return scalar(Kind::Bool); }
    bool number_integer(number_integer_t value) override {
        integer_ = value;
        return scalar(Kind::Integer);
    }
    bool number_unsigned(number_unsigned_t value) override {
        unsigned_ = value;
        return scalar(Kind::Unsigned);
    }
    bool number_float(number_float_t value, const string_t&) override {
        float_ = value;
        return scalar(Kind::Float);
    }
    bool string(string_t& value) override {
        string_ = &value;
        return scalar(Kind::String);
    }
    bool binary(binary_t&) override { return scalar(Kind::Binary); }

    bool start_array(std::size_t) override {
        if (at_ == At::Skip) return nested();
        if (at_ == At::EntryStart) return skipValue(entryName() + " is not an object", At::EntryKey, true);
        if (at_ == At::EntryValue) return skipValue(typeName() + " value is a list", At::EntryType, true);
        return scalar(Kind::Array);
    }
    bool end_array() override {
        if (at_ == At::Skip) return unnested();
        return stop("unexpected end of array");  // never reached: other arrays stop where they start
    }

    bool start_object(std::size_t) override {
        switch (at_) {
            case At::Skip:
                return nested();
            case At::Start:
                at_ = At::Root;
                return true;
            case At::Entries:
                at_ = At::EntryKey;
                return true;
            case At::EntryStart:
                at_ = At::EntryType;
                hasValue_ = false;
                return true;
            case At::EntryValue:
                return skipValue(typeName() + " value is an object", At::EntryType, true);
            default:
                return scalar(Kind::Object);
        }
    }

    bool key(string_t& name) override {
        switch (at_) {
            case At::Skip:
                return true;
            case At::Root:
                if (name == "format" && !sawFormat_)
                    at_ = At::Format;
                else if (name == "version" && !sawVersion_)
                    at_ = At::Version;
                else if (name == "entries" && !sawEntries_)
                    at_ = At::Entries;
                else if (name == "format" || name == "version" || name == "entries")
                    return stop("duplicate member " + quotedForLog(name));
                else
                    return stop("unexpected member " + quotedForLog(name));
                return true;
            case At::EntryKey:
                key_ = std::move(name);
                entryBad_ = false;
                at_ = At::EntryStart;
                return true;
            case At::EntryType:
                if (hasValue_)
                    return skipValue(entryName() + " must hold exactly one typed value", At::EntryType);
                if (name == "int")
                    type_ = Type::Int;
                else if (name == "float")
                    type_ = Type::Float;
                else if (name == "string")
                    type_ = Type::String;
                else
                    return skipValue(entryName() + " has unknown type " + quotedForLog(name), At::EntryType);
                at_ = At::EntryValue;
                return true;
            default:
                return stop("unexpected key");
        }
    }

    bool end_object() override {
        switch (at_) {
            case At::Skip:
                return unnested();
            case At::Root:
                at_ = At::Done;
                return true;
            case At::EntryKey:
                sawEntries_ = true;
                at_ = At::Root;
                return true;
            case At::EntryType:
                at_ = At::EntryKey;
                if (!hasValue_ && !entryBad_) bad(entryName() + " must hold exactly one typed value");
                if (entryBad_) return true;
                // The writer never repeats a key; which of two values is the right one cannot be
                // told, so neither is kept.
                if (!entries_.emplace(key_, std::move(value_)).second && duplicates_.insert(key_).second)
                    bad("duplicate " + entryName());
                return true;
            default:
                return stop("unexpected end of object");
        }
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        syntaxPosition_ = position;
        // Keep the parser's own words ("unexpected end of input; expected '}'") but not the
        // bytes it quotes, which may be garbage or a megabyte of digits.
        const std::string what = ex.what();
        // The library's message has a bracketed id, then the position and context, then " - " and
        // the detail. Without " - " the text after "] " is taken, and the next line tells the two
        // cases apart by the bracket still under `start`.
        std::size_t start = what.find(" - ");
        start = start != std::string::npos ? start + 3 : what.find("] ");
        start = start != std::string::npos && what[start] == ']' ? start + 2 : start;
        std::string detail = start != std::string::npos ? what.substr(start) : std::string();
        // With no "; last read" the search gives npos and substr keeps the whole text.
        detail = detail.substr(0, detail.find("; last read"));
        if (detail.size() > 80) detail = detail.substr(0, 80) + "...";
        // Anything but printable ASCII becomes '?', which keeps the message on one log line and
        // hides a character split by the cut above.
        for (char& c : detail) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
        }
        syntaxDetail_ = detail;
        return false;
    }

private:
    enum class At {
        Start,
        Root,
        Format,
        Version,
        Entries,
        EntryKey,
        EntryStart,
        EntryType,
        EntryValue,
        Skip,  // inside a value of an entry that is left out
        Done
    };
    enum class Kind { Null, Bool, Integer, Unsigned, Float, String, Binary, Array, Object };
    enum class Type { Int, Float, String };

    static const char* kindName(Kind kind) {
        switch (kind) {
            case Kind::Null:
                return "null";
            case Kind::Bool:
                return "boolean";
            case Kind::Integer:
            case Kind::Unsigned:
            case Kind::Float:
                return "number";
            case Kind::String:
                return "string";
            case Kind::Array:
                return "array";
            case Kind::Object:
                return "object";
            default:
                return "binary";
        }
    }

    // Stops the reading.
    bool stop(const std::string& reason) {
        if (!stopped_) stopReason_ = reason;
        stopped_ = true;
        return false;
    }
    // The document is not this store's, whatever it holds.
    bool wrongFrame(const std::string& reason) {
        frameWrong_ = true;
        return stop(reason);
    }

    // The entry being read is left out; the reading goes on.
    void bad(const std::string& reason) {
        if (entryBad_) return;
        entryBad_ = true;
        if (badEntries_++ == 0) firstProblem_ = reason;
    }
    // Leaves out the entry and passes over a value: the one that follows, or the list or object
    // that has just `started`.
    bool skipValue(const std::string& reason, At resume, bool started = false) {
        bad(reason);
        resume_ = resume;
        skipDepth_ = started ? 1 : 0;
        at_ = At::Skip;
        return true;
    }
    // A list or object opened inside a value passed over; the value ends when it closes.
    bool nested() {
        ++skipDepth_;
        return true;
    }
    bool unnested() {
        if (--skipDepth_ == 0) at_ = resume_;
        return true;
    }

    std::string entryName() const { return "entry " + quotedForLog(key_); }
    std::string typeName() const {
        const char* names[] = {"int", "float", "string"};
        return entryName() + ": " + names[static_cast<int>(type_)];
    }

    // Every value that is not the start of an expected object comes through here.
    bool scalar(Kind kind) {
        switch (at_) {
            case At::Skip:
                if (skipDepth_ == 0) at_ = resume_;
                return true;
            case At::Start:
                return wrongFrame(std::string("the document is a JSON ") + kindName(kind) +
                                  ", not an object");
            case At::Format:
                if (kind != Kind::String) return wrongFrame("no format name");
                if (*string_ != PrefStore::kFormat)
                    return wrongFrame("unknown format " + quotedForLog(*string_));
                sawFormat_ = true;
                at_ = At::Root;
                return true;
            case At::Version:
                if (kind == Kind::Unsigned && unsigned_ == static_cast<uint64_t>(PrefStore::kVersion)) {
                    sawVersion_ = true;
                    at_ = At::Root;
                    return true;
                }
                if (kind == Kind::Integer)
                    return wrongFrame("unsupported version " + std::to_string(integer_));
                if (kind == Kind::Unsigned)
                    return wrongFrame("unsupported version " + std::to_string(unsigned_));
                return wrongFrame("no version number");
            case At::Entries:
                return stop("entries is not an object");
            case At::EntryStart:
                bad(entryName() + " is not an object");
                at_ = At::EntryKey;
                return true;
            case At::EntryValue: {
                std::string why;
                if (entryValue(kind, why))
                    hasValue_ = true;
                else
                    bad(why);
                at_ = At::EntryType;
                return true;
            }
            default:
                return stop("unexpected value");
        }
    }

    // The value of the entry being read, or false with why it cannot be one.
    bool entryValue(Kind kind, std::string& why) {
        switch (type_) {
            case Type::Int: {
                int64_t value = 0;
                if (kind == Kind::Integer)
                    value = integer_;
                else if (kind == Kind::Unsigned && unsigned_ <= static_cast<uint64_t>(INT64_MAX))
                    value = static_cast<int64_t>(unsigned_);
                else if (kind == Kind::Unsigned)
                    value = INT64_MAX;
                else {
                    why = entryName() + ": int value is not an integer";
                    return false;
                }
                if (value < INT32_MIN || value > INT32_MAX) {
                    const std::string text =
                        kind == Kind::Unsigned ? std::to_string(unsigned_) : std::to_string(value);
                    why = entryName() + ": int " + text + " is outside the 32-bit range";
                    return false;
                }
                value_ = static_cast<int32_t>(value);
                return true;
            }
            case Type::Float: {
                double number = 0.0;
                if (kind == Kind::Float)
                    number = float_;
                else if (kind == Kind::Integer)
                    number = static_cast<double>(integer_);
                else if (kind == Kind::Unsigned)
                    number = static_cast<double>(unsigned_);
                else if (kind == Kind::String && *string_ == kNaN)
                    number = std::nan("");
                else if (kind == Kind::String && *string_ == kInfinity)
                    number = HUGE_VAL;
                else if (kind == Kind::String && *string_ == kMinusInfinity)
                    number = -HUGE_VAL;
                else {
                    why = entryName() + ": float value is not a number";
                    return false;
                }
                float value = 0.0f;
                if (kind == Kind::String) {
                    value = static_cast<float>(number);  // NaN and infinities convert exactly
                } else if (!toFloat(number, value)) {
                    why = entryName() + ": float value is outside the float range";
                    return false;
                }
                value_ = value;
                return true;
            }
            case Type::String:
                if (kind != Kind::String) {
                    why = entryName() + ": string value is not a string";
                    return false;
                }
                value_ = std::move(*string_);
                return true;
        }
        return false;
    }

    std::map<std::string, PrefStore::Value>& entries_;
    std::string& error_;
    At at_ = At::Start;
    bool sawFormat_ = false;
    bool sawVersion_ = false;
    bool sawEntries_ = false;
    bool stopped_ = false;
    bool frameWrong_ = false;
    std::string stopReason_;
    std::size_t syntaxPosition_ = 0;
    std::string syntaxDetail_;
    std::size_t badEntries_ = 0;
    std::string firstProblem_;
    std::set<std::string> duplicates_;
    // The entry being read.
    std::string key_;
    Type type_ = Type::Int;
    bool hasValue_ = false;
    bool entryBad_ = false;
    PrefStore::Value value_;
    // A value being passed over.
    At resume_ = At::EntryKey;
    std::size_t skipDepth_ = 0;
    // The scalar of the current event.
    int64_t integer_ = 0;
    uint64_t unsigned_ = 0;
    double float_ = 0.0;
    string_t* string_ = nullptr;
};

}  // namespace

// --- MemoryStoreBackend ---------------------------------------------------------------------------

std::unique_ptr<MemoryStoreBackend> MemoryStoreBackend::holding(std::string document) {
    auto backend = std::make_unique<MemoryStoreBackend>();
    backend->state().document = std::move(document);
    return backend;
}

// Success with an empty `document` means that nothing has been stored yet, and PrefStore::load
// relies on that.
bool MemoryStoreBackend::read(std::string& document, std::string& error) {
    document.clear();
    if (state_->failReads) {
        error = state_->failError;
        return false;
    }
    if (!state_->document) return true;
    // A stored but empty document has to be an error here, since returning it would look the same
    // as having no store.
    if (state_->document->empty()) {
        error = "the document is empty";
        return false;
    }
    document = *state_->document;
    return true;
}

bool MemoryStoreBackend::write(const std::string& document, std::string& error) {
    // A failed write leaves the stored document as it was and counts only in failedWrites.
    if (state_->failWrites) {
        ++state_->failedWrites;
        error = state_->failError;
        return false;
    }
    state_->document = document;
    ++state_->writes;
    return true;
}

// Moves the document into the list of set-aside ones, so the next read finds no store. The name
// comes from the list's length after the push: the first is "memory.damaged-1". An empty result
// tells the caller that nothing was moved.
std::string MemoryStoreBackend::setAside(const std::string& reason) {
    if (!state_->document) return "";
    state_->setAsideDocuments.push_back(*state_->document);
    state_->setAsideReasons.push_back(reason);
    state_->document.reset();
    return "memory.damaged-" + std::to_string(state_->setAsideDocuments.size());
}

// --- PrefStore ------------------------------------------------------------------------------------

PrefStore::PrefStore(std::unique_ptr<StoreBackend> backend) : backend_(std::move(backend)) {
    load();
}

PrefStore::~PrefStore() {
    // Writes changes that tick has not yet saved. It is a single attempt, with no later retry.
    if (dirty_) flush();
}

void PrefStore::load() {
    std::string doc;
    std::string error;
    const bool readable = backend_->read(doc, error);
    if (readable && doc.empty()) return;  // no store yet
    std::map<std::string, Value> loaded;
    if (readable && readDocument(doc, loaded, error)) {
        entries_ = std::move(loaded);
        countBytes();
        return;
    }
    if (error.empty()) error = "unreadable";
    damage_ = error;
    // The damaged document is kept whole where it can be looked at; what could be read of it
    // is the game's.
    const std::string where = backend_->setAside(error);
    const std::string moved = where.empty() ? "it could not be set aside" : "set aside as " + where;
    entries_ = std::move(loaded);
    countBytes();
    if (entries_.empty()) {
        log("preference store " + backend_->describe() + " is damaged (" + error + "); " + moved +
            "; starting with a fresh store");
        return;
    }
    log("preference store " + backend_->describe() + " is damaged (" + error + "); " + moved +
        "; keeping the " + std::to_string(entries_.size()) + " entries that could be read");
    // Written at once: there is no store file now, and the next start must find these. Where
    // the damaged file could not be moved, it is not written over before something changes.
    if (where.empty()) return;
    markDirty();
    flush();
}

int PrefStore::getInt(const std::string& key, int fallback) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    // The stored type has to match: a float under this key gives the fallback, not a converted
    // number. The other getters follow the same rule.
    const int32_t* value = std::get_if<int32_t>(&it->second);
    return value ? *value : fallback;
}

float PrefStore::getFloat(const std::string& key, float fallback) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    const float* value = std::get_if<float>(&it->second);
    // A NaN compares false with everything: a best time of NaN would never be beaten, and an
    // infinity would reach the clock texts. Kept in the store, but read as absent.
    return value && std::isfinite(*value) ? *value : fallback;
}

std::string PrefStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : fallback;
}

PrefStore::Type PrefStore::typeOf(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return Type::None;
    // The numbers follow the order of the alternatives in Value, so reordering them means changing
    // these cases.
    switch (it->second.index()) {
        case 0:
            return Type::Int;
        case 1:
            return Type::Float;
        default:
            return Type::String;
    }
}

bool PrefStore::validText(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t cp = 0;
        // The loop has no step of its own and relies on decode to move `at` past the character it
        // read.
        if (!utf8::decode(text, at, cp)) return false;
    }
    return true;
}

bool PrefStore::set(const std::string& key, Value value) {
    const std::string* text = std::get_if<std::string>(&value);
    if (!validText(key) || (text && !validText(*text))) {
        log("preference store: " + std::string(validText(key) ? "the text for key " + quotedForLog(key) : "a key") +
            " is not valid UTF-8; not written");
        return false;
    }
    auto it = entries_.find(key);
    if (it != entries_.end() && sameValue(it->second, value)) return true;
    // The document must stay one the store reads again; a store that grew past the bound
    // would be set aside at the next start.
    const std::size_t before = it != entries_.end() ? entryBytes(key, it->second) : 0;
    const std::size_t bytes = entryBytes_ - before + entryBytes(key, value);
    const std::size_t count = entries_.size() + (it == entries_.end() ? 1 : 0);
    if (documentBytes(count, bytes) > kMaxDocumentBytes) {
        log("preference store: the value for key " + quotedForLog(key) +
            " would make the store larger than " + byteSizeText(kMaxDocumentBytes) + "; not written");
        return false;
    }
    if (it != entries_.end())
        it->second = std::move(value);
    else
        entries_.emplace(key, std::move(value));
    entryBytes_ = bytes;
    markDirty();
    return true;
}

void PrefStore::deleteKey(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    entryBytes_ -= entryBytes(it->first, it->second);
    entries_.erase(it);
    markDirty();
}

void PrefStore::deleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    entryBytes_ = 0;
    markDirty();
}

void PrefStore::countBytes() {
    entryBytes_ = 0;
    for (const auto& [key, value] : entries_) entryBytes_ += entryBytes(key, value);
}

void PrefStore::markDirty() {
    if (dirty_) return;  // keep the oldest change's time so steady changes cannot postpone the write
    dirty_ = true;
    // The change happened after the last tick; stamping it with that tick errs towards writing early.
    dirtyStamped_ = ticked_;
    dirtySince_ = lastTick_;
}

// Writes the whole store at once, whatever the write-behind and retry times say; only tick looks
// at those. On failure dirty_ stays set, so the next call tries again.
bool PrefStore::flush() {
    if (!dirty_) return true;
    std::string error;
    if (backend_->write(document(), error)) {
        if (failedFlushes_ > 0) {
            log("preference store " + backend_->describe() + " written again after " +
                std::to_string(failedFlushes_) + " failed attempt(s)");
        }
        failedFlushes_ = 0;
        lastFailure_.clear();
        // Forgetting the logged causes lets the same error be logged again if a later run of
        // failures begins.
        loggedFailures_.clear();
        dirty_ = false;
        dirtyStamped_ = false;
        return true;
    }
    ++failedFlushes_;
    if (error.empty()) error = "unknown error";
    // A disk that stays full would otherwise log a line every retry: each cause once per run
    // of failures.
    if (loggedFailures_.insert(error).second) {
        log("preference store " + backend_->describe() + " could not be written (" + error +
            "); keeping the changes in memory and retrying");
    }
    lastFailure_ = error;
    return false;
}

void PrefStore::tick(double realSeconds) {
    if (ticked_ && realSeconds < lastTick_) {
        // A clock that jumped back must not hold a write back for the size of the jump.
        dirtySince_ = std::min(dirtySince_, realSeconds);
        retryAt_ = std::min(retryAt_, realSeconds);
    }
    ticked_ = true;
    // Recorded even when nothing is dirty, because markDirty stamps the next change with this
    // time.
    lastTick_ = realSeconds;
    if (!dirty_) return;
    // Covers a change made before the first tick, when there was no clock reading to stamp it
    // with; its wait starts now.
    if (!dirtyStamped_) {
        dirtyStamped_ = true;
        dirtySince_ = realSeconds;
    }
    if (realSeconds - dirtySince_ < kWriteBehind || realSeconds < retryAt_) return;
    // The change stays older than kWriteBehind after a failure, so without this delay every tick
    // would try the write again.
    if (!flush()) retryAt_ = realSeconds + kRetryDelay;
}

std::string PrefStore::document() const {
    return makeDocument(entries_);
}

bool PrefStore::loadDocument(const std::string& doc, std::string& error) {
    std::map<std::string, Value> loaded;
    if (!parseDocument(doc, loaded, error)) return false;
    bool same = loaded.size() == entries_.size();
    for (auto a = loaded.begin(), b = entries_.begin(); same && a != loaded.end(); ++a, ++b) {
        same = a->first == b->first && sameValue(a->second, b->second);
    }
    if (same) return true;
    entries_ = std::move(loaded);
    countBytes();
    markDirty();
    return true;
}

std::string PrefStore::makeDocument(const std::map<std::string, Value>& entries) {
    std::string out = "{\n  \"format\": \"";
    // Written without escaping, so the format name must not contain quotes, backslashes or control
    // characters.
    out += kFormat;
    out += "\",\n  \"version\": " + std::to_string(kVersion) + ",\n  \"entries\": {";
    bool first = true;
    for (const auto& [key, value] : entries) {
        // The separator goes before each entry, so no comma follows the last one, which JSON would
        // not allow. Entries come out in key order, so equal stores give identical text.
        out += first ? "\n    " : ",\n    ";
        first = false;
        out += quoted(key);
        out += ": ";
        out += formatValue(value);
    }
    // With no entries the brace closes on the same line, giving "entries": {}.
    out += first ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

bool PrefStore::parseDocument(const std::string& doc, std::map<std::string, Value>& entries,
                              std::string& error) {
    if (readDocument(doc, entries, error)) return true;
    entries.clear();
    return false;
}

bool PrefStore::readDocument(const std::string& doc, std::map<std::string, Value>& entries,
                             std::string& error) {
    entries.clear();
    error.clear();
    // Checked before the parse: the parse of a huge document would take the memory itself.
    if (doc.size() > kMaxDocumentBytes) {
        error = tooLarge();
        return false;
    }
    DocumentReader reader(entries, error);
    const DocumentReader::Result result = reader.finish(json::sax_parse(doc, &reader));
    if (result == DocumentReader::Result::Lost) entries.clear();
    // Entries written more tightly than this store writes them could come back larger.
    if (documentBytes(entries) > kMaxDocumentBytes) {
        error = tooLarge() + " as this store writes it";
        entries.clear();
        return false;
    }
    return result == DocumentReader::Result::Whole;
}

}  // namespace host
