#pragma once
// A strict JSON reader that keeps where every value and key begins, so errors can point at
// the exact line and column of a file. Duplicate keys, comments, trailing text, non-finite
// numbers and nesting deeper than kMaxJsonDepth are errors.
//
// The tree is compact (32 bytes a value, texts in one block, made at its final size), so
// even a text of nothing but tiny values takes memory within a small multiple of its size.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Lists and objects nested deeper than this are refused; every walk over a tree may recurse.
constexpr std::size_t kMaxJsonDepth = 200;
// Texts of more values than this are refused before any tree is made (the game's largest
// scene holds some fifty thousand).
constexpr std::size_t kMaxJsonValues = 4000000;

class JsonItems;

// One value of a JsonDocument (texts and items live in the document).
struct JsonNode {
    enum class Type : std::uint8_t { Null, Bool, Int, Float, String, Array, Object };
    Type type = Type::Null;
    bool b = false;
    std::uint32_t offset = 0;     // byte offset in the text where the value begins
    std::uint32_t keyOffset = 0;  // object members: where the key begins
    std::uint32_t count = 0;      // lists and objects: how many items
    union {
        std::int64_t i = 0;     // Int
        double f;               // Float
        const JsonNode* first;  // lists and objects: the first item
        const char* text;       // String: a stored text (its length, then its bytes)
    };
    const char* keyText = nullptr;  // object members: the stored key

    bool isNumber() const { return type == Type::Int || type == Type::Float; }
    // Int or Float as a double (0 for anything else).
    double number() const;
    // The text of a String ("" for anything else).
    std::string_view str() const;
    // An object member's key ("" for anything else).
    std::string_view key() const;
    JsonItems items() const;
    const JsonNode* member(std::string_view name) const;
    // "a number", "a text", "an object"... for error texts.
    const char* typeName() const;
    // The value as compact JSON, cut to about `limit` characters, for error texts.
    std::string shortText(std::size_t limit = 40) const;
};

// The items of a list, or the members of an object, in file order.
class JsonItems {
public:
    JsonItems(const JsonNode* first, std::size_t count) : first_(first), count_(count) {}
    const JsonNode* begin() const { return first_; }
    const JsonNode* end() const { return first_ + count_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const JsonNode& operator[](std::size_t k) const { return first_[k]; }

private:
    const JsonNode* first_;
    std::size_t count_;
};

struct JsonError {
    int line = 0, column = 0;
    std::string message;
};

// A parsed JSON text with its tree. Moving it keeps every node where it is.
class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    // Parses `text`, which the document keeps. A syntax error, nesting too deep or more than
    // `maxValues` values stop the parse (one error); duplicate keys are all reported. True
    // when there is no error; on an error the tree is a null value.
    bool parse(std::string text, std::vector<JsonError>& errors, std::size_t maxValues = kMaxJsonValues);

    const JsonNode& root() const;
    const std::string& text() const { return text_; }
    // Line and column (1-based, columns in characters) of a byte offset into the text.
    void lineColumn(std::size_t offset, int& line, int& column) const;

private:
    struct LineIndex;
    std::string text_;
    std::unique_ptr<JsonNode[]> nodes_;  // the root first
    std::unique_ptr<char[]> texts_;
    mutable std::unique_ptr<LineIndex> lines_;  // made at the first question
};

// Line and column (1-based, columns in characters) of a byte offset into `text`.
void lineColumnAt(const std::string& text, std::size_t offset, int& line, int& column);

// `text` quoted as in JSON ("\"", "\\", control characters as \u00XX), cut after about
// `limit` characters to "...".
std::string quotedJsonText(std::string_view text, std::size_t limit);

// A text from a file as it may be printed: control characters and bytes that are not UTF-8
// as \xNN escapes, cut short after 240 characters (utf8::printable).
std::string printable(const std::string& text);

}  // namespace host
