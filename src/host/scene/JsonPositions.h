#pragma once
// A strict JSON reader that keeps the line and column of every value and key, so scene
// errors can point at the exact place in the file. Duplicate keys, comments, trailing
// text and non-finite numbers are errors.
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct JsonNode {
    enum class Type { Null, Bool, Int, Float, String, Array, Object };
    Type type = Type::Null;
    bool b = false;
    std::int64_t i = 0;
    double f = 0;  // also set for Int
    std::string s;
    std::vector<JsonNode> items;  // array items, or object members in file order
    std::string key;              // for object members: the member's key
    int line = 0, column = 0;     // where the value begins (1-based; columns count characters)
    int keyLine = 0, keyColumn = 0;

    bool isNumber() const { return type == Type::Int || type == Type::Float; }
    const JsonNode* member(const std::string& name) const;
    // "a number", "a text", "an object"... for error texts.
    const char* typeName() const;
    // The value as compact JSON, cut to `limit` characters, for error texts.
    std::string shortText(std::size_t limit = 40) const;
};

struct JsonError {
    int line = 0, column = 0;
    std::string message;
};

// Parses `text`. A syntax error stops the parse (one error); duplicate keys are reported
// and the parse goes on. Returns true when there is no error.
bool parseJson(const std::string& text, JsonNode& out, std::vector<JsonError>& errors);

// Line and column (1-based, columns in characters) of a byte offset into `text`.
void lineColumnAt(const std::string& text, std::size_t offset, int& line, int& column);

// A text from a file as it may be printed: control characters and bytes that are not UTF-8
// as \xNN escapes, cut short after 240 characters.
std::string printable(const std::string& text);

}  // namespace host
