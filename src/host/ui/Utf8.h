#pragma once
// UTF-8 helpers for text the player types: counting and indexing characters (code points)
// and cleaning text that arrives broken or full of control characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace host::utf8 {

// Reads the code point at `at` and advances `at` past it. Returns false (advancing by one
// byte) for a malformed sequence: bad lead or continuation byte, truncation, overlong form,
// surrogate or a value above U+10FFFF.
bool decode(std::string_view text, std::size_t& at, char32_t& out);
void append(std::string& out, char32_t cp);

// Valid UTF-8 with malformed bytes, control characters (C0, DEL, C1) and non-characters
// removed; `keepNewlines` keeps '\n'.
std::string sanitize(std::string_view text, bool keepNewlines = false);

// The text as it may be shown on a terminal or in a log: malformed bytes and control
// characters (C0, DEL, C1) become \xNN escapes of their bytes, and past `maxCharacters`
// characters the rest is cut to "...". `keepLineBreaks` keeps '\n' and '\t' as they are.
std::string printable(std::string_view text, std::size_t maxCharacters = 240, bool keepLineBreaks = false);

// Number of code points of valid text (malformed bytes count one each).
std::size_t length(std::string_view text);
// Byte offset of code point `index` (the text's size when index is at or past the end).
std::size_t offset(std::string_view text, std::size_t index);
// The first `count` code points.
std::string_view prefix(std::string_view text, std::size_t count);

}  // namespace host::utf8
