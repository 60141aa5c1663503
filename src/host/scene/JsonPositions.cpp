/*
 * Turns JSON text into a flat tree of nodes that remember their byte offsets, and turns those
 * offsets into line and column for error messages. JsonDocument::parse runs nlohmann's event
 * parser twice over the same text: Counter measures and enforces the bounds, then Builder fills
 * two arrays allocated at exactly that size, so Counter must succeed first. Both rely on Cursor to
 * find where each token starts. Errors gather as offsets and become lines and columns once a pass
 * has ended. Nodes point into the document's own arrays, so they must not outlive it.
 */
#include "host/scene/JsonPositions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "host/ui/Utf8.h"

namespace host {

namespace {

// root() hands this out while no tree is held, so callers get a valid reference even after a
// failed parse.
const JsonNode kNullNode{};

bool startsWithBom(const std::string& text) {
    // compare clamps the length to the text, so a text shorter than three bytes is simply unequal.
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0;
}

// A stored text: its length, then its bytes (not aligned; read with memcpy).
std::string_view storedText(const char* at) {
    // A null pointer reads as an empty text, so a node without a stored key can still be asked for
    // one.
    if (!at) return {};
    std::uint32_t size = 0;
    std::memcpy(&size, at, sizeof size);
    return {at + sizeof size, size};
}

// The limit is a stopping point in bytes, tested between items, so the result can overshoot it;
// shortText makes the exact cut.
void appendText(const JsonNode& n, std::string& out, std::size_t limit) {
    if (out.size() > limit) return;
    switch (n.type) {
        case JsonNode::Type::Null:
            out += "null";
            break;
        case JsonNode::Type::Bool:
            out += n.b ? "true" : "false";
            break;
        case JsonNode::Type::Int:
            out += std::to_string(n.i);
            break;
        case JsonNode::Type::Float:
            // The library's own number output keeps floats short and recognisable: 2.0 prints as
            // "2.0", where std::to_string would give "2.000000".
            out += nlohmann::json(n.f).dump();
            break;
        case JsonNode::Type::String:
            // One character more than the limit is let through so that shortText still sees an
            // overlong result. With limit 5, "abcdefgh" arrives here as "abcdef"... and is then
            // cut to its opening quote and abcd, followed by dots.
            out += quotedJsonText(n.str(), limit + 1);
            break;
        case JsonNode::Type::Array:
            out += "[";
            for (std::size_t k = 0; k < n.count && out.size() <= limit; ++k) {
                if (k) out += ", ";
                appendText(n.first[k], out, limit);
            }
            out += "]";
            break;
        case JsonNode::Type::Object:
            out += "{";
            for (std::size_t k = 0; k < n.count && out.size() <= limit; ++k) {
                if (k) out += ", ";
                out += quotedJsonText(n.first[k].key(), limit + 1) + ": ";
                appendText(n.first[k], out, limit);
            }
            out += "}";
            break;
    }
}

// Holds a plain byte offset because errors are sorted by place before any line or column is worked
// out.
struct OffsetError {
    std::size_t offset = 0;
    std::string message;
};

// Both passes over the text follow the parser's events with a cursor. nlohmann reports no
// positions for values, so the cursor walks the text in step with the events: every token
// except "," and ":" produces exactly one event, in file order, and the parser has already
// checked each token, so skipping blanks and separators finds the token's start.
class Cursor : public nlohmann::json_sax<nlohmann::json> {
public:
    Cursor(const std::string& text, std::vector<OffsetError>& errors) : text_(text), errors_(errors) {
        // The parser skips a byte order mark without an event. The cursor has to do the same, or
        // it would stay stuck on a byte that belongs to no token.
        if (startsWithBom(text_)) pos_ = 3;
    }

    bool binary(binary_t&) override { return true; }  // not produced by JSON text
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& ex) override {
        std::string message = ex.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error ..."
        const std::size_t bracket = message.find("] ");
        // Drops the library's prefix and its own line and column, since the document reports its
        // own: the example above ends up as "syntax error ...".
        if (message.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos)
            message.erase(0, bracket + 2);
        if (message.rfind("parse error", 0) == 0) {
            const std::size_t colon = message.find(": ");
            if (colon != std::string::npos) message.erase(0, colon + 2);
        }
        // The parser quotes the bytes it last read; a broken or hostile file's bytes are
        // shown as escapes, and a long run of them cut short.
        message = utf8::printable(message);
        // A syntax error points at the character that broke it; a number that does not
        // fit points at the number.
        std::size_t offset = position > 0 ? position - 1 : 0;
        // Id 406 is the library's number overflow, raised once the whole number is read. In
        // [1e999] the position is 6 and the token has 5 characters, so the offset becomes 1, the
        // start of the number.
        if (ex.id == 406 && position >= token.size()) offset = position - token.size();
        errors_.push_back({offset, message});
        // Returning false ends the pass, so at most one syntax error is reported per parse.
        return false;
    }

protected:
    // The offset where the next token begins; the cursor then stands after it.
    std::uint32_t token() {
        std::size_t p = pos_;
        while (p < text_.size()) {
            const char c = text_[p];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ',' && c != ':') break;
            ++p;
        }
        const std::size_t start = p;
        if (p < text_.size()) {
            const char c = text_[p];
            if (c == '"') {
                // A backslash skips two bytes, so an escaped quote does not end the text. In
                // "a\"b" the scan goes from the backslash at 2 to the b at 4 and stops at the
                // quote at 5.
                ++p;
                while (p < text_.size() && text_[p] != '"') p += text_[p] == '\\' ? 2 : 1;
                ++p;
            } else if (c == '{' || c == '}' || c == '[' || c == ']') {
                ++p;
            } else {
                // Literals and numbers: letters, digits, signs and the decimal point.
                while (p < text_.size()) {
                    const char d = text_[p];
                    const bool part = (d >= '0' && d <= '9') || (d >= 'a' && d <= 'z') ||
                                      (d >= 'A' && d <= 'Z') || d == '+' || d == '-' || d == '.';
                    if (!part) break;
                    ++p;
                }
            }
        }
        // A two-byte skip could step past the end, so the position is held within the text.
        pos_ = std::min(p, text_.size());
        return static_cast<std::uint32_t>(start);
    }

    const std::string& text_;
    std::vector<OffsetError>& errors_;
    std::size_t pos_ = 0;
};

// The first pass: how many values, how many items each list and object holds (in the order
// they begin) and how many bytes the texts take, so the second pass places every value in
// storage made once at its final size. The nesting bound is kept here, before any tree.
class Counter final : public Cursor {
public:
    Counter(const std::string& text, std::vector<OffsetError>& errors, std::size_t maxValues)
        : Cursor(text, errors), maxValues_(maxValues) {}

    std::size_t nodes = 0;
    std::size_t textBytes = 0;
    std::vector<std::uint32_t> counts;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t& v) override {
        // Must match what Builder::store writes: a four-byte length and the unescaped bytes, so
        // "ab" takes 6. Any difference would make the second pass overrun its buffer.
        textBytes += sizeof(std::uint32_t) + v.size();
        return value();
    }
    bool key(string_t& k) override {
        // The offset is not needed here, but the cursor must still move past the key or the next
        // value would be located at it. Keys add no node, because a key is kept in the node of its
        // value.
        token();
        textBytes += sizeof(std::uint32_t) + k.size();
        return true;
    }
    bool start_object(std::size_t) override { return start(); }
    bool end_object() override { return end(); }
    bool start_array(std::size_t) override { return start(); }
    bool end_array() override { return end(); }

private:
    bool countOne(std::uint32_t at) {
        // Tested before counting, so exactly maxValues_ values are accepted and the error points
        // at the first one beyond.
        if (nodes >= maxValues_) {
            errors_.push_back({at, "more than " + std::to_string(maxValues_) + " values"});
            return false;
        }
        ++nodes;
        // Only the innermost open container gains an item. For [1,[2,3]] this gives nodes = 5 and
        // counts = {2, 2}.
        if (!open_.empty()) ++counts[open_.back()];
        return true;
    }
    bool value() { return countOne(token()); }
    bool start() {
        const std::uint32_t at = token();
        // Checked before the container is opened, so up to kMaxJsonDepth may be open at once.
        // Builder does not check again, and the bound also limits how deep appendText recurses.
        if (open_.size() >= kMaxJsonDepth) {
            errors_.push_back({at, "lists and objects nested too deeply"});
            return false;
        }
        // The container is counted before it is pushed, so it becomes an item of its parent and
        // not of itself.
        if (!countOne(at)) return false;
        // An index is kept rather than a pointer, since counts may reallocate as it grows.
        open_.push_back(static_cast<std::uint32_t>(counts.size()));
        counts.push_back(0);
        return true;
    }
    bool end() {
        token();
        open_.pop_back();
        return true;
    }

    const std::size_t maxValues_;
    std::vector<std::uint32_t> open_;  // indices into counts of the open lists and objects
};

// The second pass: fills the storage the first pass measured.
class Builder final : public Cursor {
public:
    // The counts are held by reference and both arrays are borrowed, so the counter and the arrays
    // must stay alive while the builder runs.
    Builder(const std::string& text, std::vector<OffsetError>& errors, const Counter& counted,
            JsonNode* nodes, char* texts)
        : Cursor(text, errors), counts_(counted.counts), nodes_(nodes), texts_(texts) {}

    std::size_t omitted = 0;  // duplicate keys past those reported

    bool null() override {
        place(JsonNode::Type::Null);
        return true;
    }
    bool boolean(bool v) override {
        place(JsonNode::Type::Bool)->b = v;
        return true;
    }
    bool number_integer(number_integer_t v) override {
        place(JsonNode::Type::Int)->i = v;
        return true;
    }
    bool number_unsigned(number_unsigned_t v) override {
        // The parser reports non-negative integers as unsigned. Those above the signed 64-bit
        // maximum, from 9223372036854775808 on, are kept as floats and may lose their last digits.
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            place(JsonNode::Type::Float)->f = static_cast<double>(v);
            return true;
        }
        place(JsonNode::Type::Int)->i = static_cast<std::int64_t>(v);
        return true;
    }
    bool number_float(number_float_t v, const string_t&) override {
        JsonNode* n = place(JsonNode::Type::Float);
        n->f = v;
        if (!std::isfinite(v)) errors_.push_back({n->offset, "number out of range"});
        return true;
    }
    bool string(string_t& v) override {
        place(JsonNode::Type::String)->text = store(v);
        return true;
    }
    bool key(string_t& k) override {
        // Key and offset wait here until place() copies them into the value's node. A nested
        // object takes its own key that way before its first inner key overwrites them.
        pendingKeyOffset_ = token();
        pendingKey_ = store(k);
        return true;
    }
    bool start_object(std::size_t) override { return start(JsonNode::Type::Object); }
    bool end_object() override {
        token();
        // Runs when the object closes, because only then are all its keys filled in, and before
        // the pop, because it needs the object still on the stack.
        findDuplicates(*open_.back());
        open_.pop_back();
        filled_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return start(JsonNode::Type::Array); }
    bool end_array() override {
        token();
        open_.pop_back();
        filled_.pop_back();
        return true;
    }

private:
    const char* store(const std::string& s) {
        // The buffer never grows or moves, so the returned pointer stays good for as long as the
        // array does.
        char* at = texts_ + textsUsed_;
        const auto size = static_cast<std::uint32_t>(s.size());
        std::memcpy(at, &size, sizeof size);
        std::memcpy(at + sizeof size, s.data(), s.size());
        textsUsed_ += sizeof size + s.size();
        return at;
    }
    // The next value's place: the root, or the next item of the innermost open container.
    JsonNode* place(JsonNode::Type type) {
        // Call it exactly once per value and in event order: it takes the next free slot and also
        // moves the cursor over the value's token.
        JsonNode* n = nodes_;
        if (!open_.empty()) {
            JsonNode& parent = *open_.back();
            n = const_cast<JsonNode*>(parent.first) + filled_.back()++;
            if (parent.type == JsonNode::Type::Object) {
                n->keyText = pendingKey_;
                n->keyOffset = pendingKeyOffset_;
            }
        }
        n->type = type;
        n->offset = token();
        return n;
    }
    bool start(JsonNode::Type type) {
        JsonNode* n = place(type);
        // Containers begin in the same order in both passes, so the running number started_ finds
        // the item count that Counter recorded for this one.
        n->count = counts_[started_++];
        // Reserves one unbroken block for the direct items; deeper items get later blocks. For
        // [1,[2,3]] the root is node 0, its items are nodes 1 and 2, and the inner items 3 and 4,
        // which brings used_ to 5, the counted total. An empty container gets a pointer that may
        // be one past the end, with count 0.
        n->first = nodes_ + used_;
        used_ += n->count;
        open_.push_back(n);
        filled_.push_back(0);
        return true;
    }
    // Every key that repeats one before it in the object, at the repeat.
    void findDuplicates(const JsonNode& object) {
        const JsonNode* m = object.first;
        const std::size_t n = object.count;
        std::vector<std::size_t> repeats;
        if (n < 16) {
            // Comparing every pair is cheap at this size. The break lists a key once however many
            // earlier ones it equals, so three equal keys give two repeats.
            for (std::size_t a = 1; a < n; ++a)
                for (std::size_t b = 0; b < a; ++b)
                    if (m[a].key() == m[b].key()) {
                        repeats.push_back(a);
                        break;
                    }
        } else {
            // A big object is sorted by key instead, so a hundred thousand keys cost about as
            // much as reading them.
            std::vector<std::uint32_t> order(n);
            for (std::size_t k = 0; k < n; ++k) order[k] = static_cast<std::uint32_t>(k);
            // The sort must be stable: equal keys then stay in file order, so the first occurrence
            // is not the one reported.
            std::stable_sort(order.begin(), order.end(),
                             [m](std::uint32_t a, std::uint32_t b) { return m[a].key() < m[b].key(); });
            for (std::size_t k = 1; k < n; ++k)
                if (m[order[k]].key() == m[order[k - 1]].key()) repeats.push_back(order[k]);
            // Back to file order, so that the cap below keeps an object's earliest repeats.
            std::sort(repeats.begin(), repeats.end());
        }
        for (std::size_t r : repeats) {
            // A text of nothing but one key repeated would otherwise list every repeat.
            if (reported_ == kMaxReported) {
                ++omitted;
                continue;
            }
            ++reported_;
            errors_.push_back({m[r].keyOffset, "duplicate key " + quotedJsonText(m[r].key(), 100)});
        }
    }

    // The cap covers the whole document, not each object, since reported_ is never reset.
    static constexpr std::size_t kMaxReported = 1000;
    const std::vector<std::uint32_t>& counts_;
    std::size_t reported_ = 0;
    JsonNode* nodes_;
    char* texts_;
    std::size_t used_ = 1;  // the root comes first
    std::size_t started_ = 0;
    std::size_t textsUsed_ = 0;
    // Pointers are fine here, unlike in Counter, because the node array already has its final
    // size.
    std::vector<JsonNode*> open_;
    std::vector<std::uint32_t> filled_;  // how many items of each open container are placed
    const char* pendingKey_ = nullptr;
    std::uint32_t pendingKeyOffset_ = 0;
};

}  // namespace

double JsonNode::number() const {
    // Anything that is not a number reads as 0, so check the type where 0 and "not a number" must
    // differ. Integers beyond 2^53 may be rounded.
    return type == Type::Int ? static_cast<double>(i) : type == Type::Float ? f : 0;
}

std::string_view JsonNode::str() const {
    return type == Type::String ? storedText(text) : std::string_view();
}

std::string_view JsonNode::key() const {
    return storedText(keyText);
}

JsonItems JsonNode::items() const {
    // Other types give an empty range, so a loop over items() needs no type check first.
    if (type != Type::Array && type != Type::Object) return {nullptr, 0};
    return {first, count};
}

// A linear search that returns the first match, or null for a missing name or a node that is not
// an object. A successful parse has no duplicate keys, so the first match is the only one.
const JsonNode* JsonNode::member(std::string_view name) const {
    if (type != Type::Object) return nullptr;
    for (const JsonNode& m : items())
        if (m.key() == name) return &m;
    return nullptr;
}

const char* JsonNode::typeName() const {
    switch (type) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "a boolean";
        case Type::Int:
        case Type::Float:
            return "a number";
        case Type::String:
            return "a text";
        case Type::Array:
            return "a list";
        case Type::Object:
            return "an object";
    }
    return "?";
}

std::string JsonNode::shortText(std::size_t limit) const {
    std::string out;
    appendText(*this, out, limit);
    // Length is measured in characters, and the dots come on top of the limit.
    if (utf8::length(out) > limit) out = std::string(utf8::prefix(out, limit)) + "...";
    return out;
}

std::string printable(const std::string& text) {
    return utf8::printable(text);
}

std::string quotedJsonText(std::string_view text, std::size_t limit) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        // The limit counts characters of the input, not of the output, so an escape such as \n
        // uses up one. A cut text gets its closing quote before the dots.
        if (++characters > limit) {
            out += "\"...";
            return out;
        }
        const std::size_t start = at;
        char32_t cp = 0;
        // A byte that is not valid UTF-8 is shown by its value, so FF becomes \xff. The loop
        // relies on decode moving on after a failure too.
        if (!utf8::decode(text, at, cp)) {
            out += "\\x";
            out += kHex[static_cast<unsigned char>(text[start]) >> 4];
            out += kHex[static_cast<unsigned char>(text[start]) & 15];
            continue;
        }
        switch (cp) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0)) {
                    out += "\\u00";
                    out += kHex[cp >> 4];
                    out += kHex[cp & 15];
                } else {
                    out.append(text.substr(start, at - start));
                }
        }
    }
    return out + "\"";
}

// Makes repeated lookups cheap: a binary search finds the line, and a stored count for every 4096
// bytes leaves only part of one block to scan for the column.
struct JsonDocument::LineIndex {
    static constexpr std::size_t kBlock = 4096;
    std::vector<std::uint32_t> starts;      // where each line begins
    std::vector<std::uint32_t> blockChars;  // characters before each block of kBlock bytes

    explicit LineIndex(const std::string& text) {
        starts.push_back(0);
        std::uint32_t chars = 0;
        for (std::size_t p = 0; p < text.size(); ++p) {
            if (p % kBlock == 0) blockChars.push_back(chars);
            const unsigned char c = static_cast<unsigned char>(text[p]);
            if (c == '\n') starts.push_back(static_cast<std::uint32_t>(p + 1));
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so only the first byte of
            // each character counts.
            if ((c & 0xC0) != 0x80) ++chars;
        }
        // Covers an offset at the very end. A text of exactly 4096 bytes gets one entry from the
        // loop, yet offset 4096 falls in block 1; an empty text needs this entry as well.
        blockChars.push_back(chars);
    }
    // The offset must not exceed the text's size; lineColumn clamps it before calling.
    std::size_t charsBefore(const std::string& text, std::size_t offset) const {
        const std::size_t block = offset / kBlock;
        std::size_t chars = blockChars[block];
        for (std::size_t p = block * kBlock; p < offset; ++p)
            if ((static_cast<unsigned char>(text[p]) & 0xC0) != 0x80) ++chars;
        return chars;
    }
};

// These members are defined after LineIndex because destroying the owned index needs its complete
// type.
JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

const JsonNode& JsonDocument::root() const {
    return nodes_ ? nodes_[0] : kNullNode;
}

void JsonDocument::lineColumn(std::size_t offset, int& line, int& column) const {
    if (!lines_) lines_ = std::make_unique<LineIndex>(text_);
    offset = std::min(offset, text_.size());
    const auto after = std::upper_bound(lines_->starts.begin(), lines_->starts.end(), offset);
    const std::size_t index = static_cast<std::size_t>(after - lines_->starts.begin()) - 1;
    std::size_t start = lines_->starts[index];
    // The byte order mark counts as a character, so the first line is measured from behind it and
    // its first visible character is column 1.
    if (index == 0 && startsWithBom(text_) && offset >= 3) start = 3;
    line = static_cast<int>(std::min<std::size_t>(index + 1, std::numeric_limits<int>::max()));
    column = static_cast<int>(1 + lines_->charsBefore(text_, offset) - lines_->charsBefore(text_, start));
}

bool JsonDocument::parse(std::string text, std::vector<JsonError>& errors, std::size_t maxValues) {
    // The old tree goes before the new text is read, so a failure leaves root() at the null node.
    // The text stays, since lineColumn needs it. New errors are appended to the caller's list,
    // which is not cleared.
    text_ = std::move(text);
    nodes_.reset();
    texts_.reset();
    lines_.reset();
    std::vector<OffsetError> found;
    auto report = [&] {
        // Errors are not found in file order: an inner object closes, and reports its repeats,
        // before the outer one does. Errors at the same offset keep the order they were found in.
        std::stable_sort(found.begin(), found.end(),
                         [](const OffsetError& a, const OffsetError& b) { return a.offset < b.offset; });
        for (OffsetError& e : found) {
            JsonError out;
            lineColumn(e.offset, out.line, out.column);
            out.message = std::move(e.message);
            errors.push_back(std::move(out));
        }
    };
    // Offsets are kept in 32 bits.
    if (text_.size() >= std::numeric_limits<std::uint32_t>::max()) {
        errors.push_back({1, 1, "the text is too long"});
        return false;
    }
    Counter counter(text_, found, maxValues);
    // The last two arguments refuse text after the first value and refuse comments. Cursor depends
    // on the latter, as it skips only blanks, commas and colons.
    if (!nlohmann::json::sax_parse(text_, &counter, nlohmann::json::input_format_t::json, true, false)) {
        if (found.empty()) found.push_back({0, "the text is not JSON"});
        report();
        return false;
    }
    auto nodes = std::make_unique<JsonNode[]>(counter.nodes);
    // At least one byte is allocated, so a document without texts or keys still has a real buffer.
    auto texts = std::make_unique<char[]>(std::max<std::size_t>(counter.textBytes, 1));
    Builder builder(text_, found, counter, nodes.get(), texts.get());
    const bool built =
        nlohmann::json::sax_parse(text_, &builder, nlohmann::json::input_format_t::json, true, false);
    if (!built && found.empty()) found.push_back({0, "the text is not JSON"});
    if (builder.omitted)
        found.push_back({text_.size(), std::to_string(builder.omitted) + " more duplicate keys"});
    if (!found.empty()) {
        report();
        return false;
    }
    // The arrays are handed over only when no error was found. Only ownership moves, so the
    // pointers between nodes and texts remain valid.
    nodes_ = std::move(nodes);
    texts_ = std::move(texts);
    return true;
}

// Gives the same positions as JsonDocument::lineColumn, including the byte order mark rule, but
// walks from the start on every call. That suits a single lookup without a document; an offset
// past the end counts as the end.
void lineColumnAt(const std::string& text, std::size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    const std::size_t end = offset < text.size() ? offset : text.size();
    std::size_t p = startsWithBom(text) && end >= 3 ? 3 : 0;
    for (; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(text[p]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
}

}  // namespace host
