/*
 * Reads and writes UTF-8 one code point at a time. decode is the base of the other readers: it
 * moves the position past one character, or past a single byte when the bytes are malformed, so
 * loops over broken text still end. Counts and offsets therefore treat a malformed byte as one
 * character.
 */
#include "host/ui/Utf8.h"

namespace host::utf8 {

// The caller must make sure that at is inside the text. On failure out is left unchanged.
bool decode(std::string_view text, std::size_t& at, char32_t& out) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        out = lead;
        ++at;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // Leads 0xC0 and 0xC1 are left out, as they could only start an overlong form of an ASCII
        // character.
        extra = 1;
        cp = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07u;
        least = 0x10000;
    } else {
        ++at;
        return false;
    }
    // The lead and its extra bytes must all fit, which keeps the loop below inside the text.
    if (text.size() - at <= extra) {
        ++at;
        return false;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char c = byte(at + k);
        if ((c & 0xC0u) != 0x80u) {
            ++at;
            return false;
        }
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // Refuses overlong forms, surrogates and values past the Unicode range. E0 80 80 decodes to 0,
    // below the least of 0x800 for three bytes.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++at;
        return false;
    }
    out = cp;
    at += extra + 1;
    return true;
}

// Does not check cp, so the caller passes a valid code point. 0xE9 becomes C3 A9.
void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string sanitize(std::string_view text, bool keepNewlines) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = at;
        char32_t cp = 0;
        if (!decode(text, at, cp)) continue;
        const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
        // The mask catches the last two code points of each plane, such as 0xFFFE and 0x1FFFF.
        const bool nonCharacter = (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFEu) == 0xFFFEu;
        if (control && !(keepNewlines && cp == '\n')) continue;
        if (nonCharacter) continue;
        out.append(text.substr(begin, at - begin));
    }
    return out;
}

std::string printable(std::string_view text, std::size_t maxCharacters, bool keepLineBreaks) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        char32_t cp = 0;
        const bool valid = decode(text, at, cp);
        // Counted before writing, so "abcd" with a limit of 3 gives "abc...". An escaped character
        // counts as one, however long its escape is.
        if (++characters > maxCharacters) {
            out += "...";
            break;
        }
        const bool kept = keepLineBreaks && (cp == '\n' || cp == '\t');
        if (valid && (kept || (cp >= 0x20 && cp != 0x7f && !(cp >= 0x80 && cp < 0xa0)))) {
            out.append(text.substr(start, at - start));
            continue;
        }
        // Escapes the original bytes, not the code point: a lone byte FF becomes \xFF.
        for (std::size_t k = start; k < at; ++k) {
            static const char kHex[] = "0123456789ABCDEF";
            const unsigned char byte = static_cast<unsigned char>(text[k]);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::size_t length(std::string_view text) {
    std::size_t n = 0;
    std::size_t at = 0;
    char32_t cp = 0;
    while (at < text.size()) {
        decode(text, at, cp);
        ++n;
    }
    return n;
}

std::size_t offset(std::string_view text, std::size_t index) {
    std::size_t at = 0;
    char32_t cp = 0;
    // An index past the end stops at the text's size, so prefix then returns the whole text.
    for (std::size_t n = 0; n < index && at < text.size(); ++n) decode(text, at, cp);
    return at;
}

std::string_view prefix(std::string_view text, std::size_t count) {
    return text.substr(0, offset(text, count));
}

}  // namespace host::utf8
