/*
 * Turns UTF-8 text into placed glyphs in three passes: decode and measure, break into lines, then
 * align. Breaking measures with the same placeLine that sets the final positions, so both agree on
 * kerning and trailing spaces. A glyph's x is relative to its line while its baseline is absolute,
 * so a reader adds the line's x, as caret does. Size fitting repeats the whole layout for each
 * size it tries.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "host/ui/Utf8.h"

namespace platform {

namespace {

bool isSpace(char32_t c) {
    // 0x3000 is the ideographic space. A no-break space is not listed, so lines do not break after
    // it.
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Pen positions of glyphs [first, end) on one line, and the line's width without trailing spaces.
float placeLine(const Font& font, std::vector<PlacedGlyph>& g, std::size_t first, std::size_t end, float size) {
    float x = 0, width = 0;
    for (std::size_t i = first; i < end; ++i) {
        if (i > first) x += font.kerning(g[i - 1].glyph, g[i].glyph, size);
        g[i].x = x;
        x += g[i].advance;
        // Spaces move the pen but not the width, so they do not shift centred or right-aligned
        // lines.
        if (!isSpace(g[i].codepoint) && g[i].codepoint != '\n') width = x;
    }
    return width;
}

void alignRow(host::TextAlignment a, int& column, int& row) {
    // Relies on the enum running row by row in threes: value 5 gives column 2, row 1, the middle
    // right.
    const int n = static_cast<int>(a);
    column = n % 3;  // 0 left, 1 centre, 2 right
    row = n / 3;     // 0 upper, 1 middle, 2 lower
}

}  // namespace

float TextBlock::width() const {
    float w = 0;
    for (const auto& l : lines) w = std::max(w, l.width);
    return w;
}

void TextBlock::caret(std::size_t index, float& x, float& baseline) const {
    if (index < glyphs.size()) {
        const PlacedGlyph& g = glyphs[index];
        const Line& l = lines[static_cast<std::size_t>(g.line)];
        x = l.x + g.x;
        baseline = l.baseline;
        return;
    }
    const Line& last = lines.back();
    baseline = last.baseline;
    x = last.x;
    if (last.end > last.first) {
        const PlacedGlyph& g = glyphs[last.end - 1];
        // After a final line break the caret goes to the start of the line, not past the break.
        x = g.codepoint == '\n' ? last.x : last.x + g.x + g.advance;
    }
}

TextBlock layoutText(const Font& font, std::string_view utf8, const host::UiRect& rect, float size,
                     host::TextAlignment alignment, bool wrap) {
    TextBlock b;
    b.size = size;
    b.lineHeight = font.lineHeight(size);
    b.ascent = font.ascent(size);
    b.descent = font.descent(size);
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t cp = 0;
        // The loop has no step of its own, so decode must move `at` forward even when it fails.
        if (!host::utf8::decode(utf8, at, cp)) continue;
        PlacedGlyph g;
        g.codepoint = cp;
        if (cp != '\n') {
            g.glyph = font.glyphIndex(cp == '\t' ? U' ' : cp);
            g.advance = font.advance(g.glyph, size) * (cp == '\t' ? 4.0f : 1.0f);
        }
        b.glyphs.push_back(g);
    }

    // Break into lines: at every '\n', and with wrap before the word that would pass the
    // right edge (inside a word only when the word alone is wider than the line).
    std::size_t first = 0;
    const float limit = rect.width + 1e-3f;
    for (std::size_t i = 0; i < b.glyphs.size(); ++i) {
        if (b.glyphs[i].codepoint == '\n') {
            b.lines.push_back({first, i + 1, 0, 0, 0});
            first = i + 1;
            continue;
        }
        // A space never starts a new line; it may hang past the right edge.
        if (!wrap || isSpace(b.glyphs[i].codepoint) || i == first) continue;
        if (placeLine(font, b.glyphs, first, i + 1, size) <= limit) continue;
        std::size_t breakAt = i;
        for (std::size_t j = i; j > first; --j)
            if (isSpace(b.glyphs[j - 1].codepoint)) {
                breakAt = j;
                break;
            }
        // If four glyphs fit, "ab cd" overflows at 'd' and breaks at 3: the space stays on the
        // first line and 'c' opens the next.
        b.lines.push_back({first, breakAt, 0, 0, 0});
        first = breakAt;
    }
    // Added even when empty, so "a\n" has two lines and caret can rely on lines.back().
    b.lines.push_back({first, b.glyphs.size(), 0, 0, 0});

    int column = 0, row = 0;
    alignRow(alignment, column, row);
    const float blockHeight = b.height();
    float top = rect.y + rect.height;
    if (row == 1) top = rect.y + rect.height * 0.5f + blockHeight * 0.5f;
    if (row == 2) top = rect.y + blockHeight;
    // The ascent and descent share the line height's leading evenly above and below.
    const float lead = (b.lineHeight - (b.ascent - b.descent)) * 0.5f;
    for (std::size_t n = 0; n < b.lines.size(); ++n) {
        auto& l = b.lines[n];
        // Placed again because the wrap test measured some glyphs from an earlier line's start.
        l.width = placeLine(font, b.glyphs, l.first, l.end, size);
        for (std::size_t i = l.first; i < l.end; ++i) b.glyphs[i].line = static_cast<int>(n);
        l.x = rect.x;
        if (column == 1) l.x = rect.x + (rect.width - l.width) * 0.5f;
        if (column == 2) l.x = rect.x + rect.width - l.width;
        l.baseline = top - lead - b.ascent - static_cast<float>(n) * b.lineHeight;
        for (std::size_t i = l.first; i < l.end; ++i) b.glyphs[i].baseline = l.baseline;
    }
    return b;
}

float bestFitSize(const Font& font, std::string_view utf8, const host::UiRect& rect, float maxSize, float minSize,
                  bool wrap) {
    minSize = std::max(1.0f, std::floor(minSize));
    // With 14.7 and 10 this tries 14 to 11, then returns 10 without testing that it fits.
    for (float s = std::floor(maxSize); s > minSize; s -= 1) {
        const TextBlock b = layoutText(font, utf8, rect, s, host::TextAlignment::UpperLeft, wrap);
        if (b.height() <= rect.height + 1e-3f && b.width() <= rect.width + 1e-3f) return s;
    }
    return minSize;
}

}  // namespace platform
