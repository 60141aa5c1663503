#pragma once
// Lays a text out in a rectangle: lines broken at '\n' and (with wrap) between words, each
// line aligned, the block placed by the alignment's row. Units are whatever the size is in
// (canvas units for labels, metres for 3D text); y grows upward.
#include <cstddef>
#include <string_view>
#include <vector>

#include "host/ui/Label.h"
#include "host/ui/RectTransform.h"
#include "platform/render/Font.h"

namespace platform {

struct PlacedGlyph {
    char32_t codepoint = 0;
    int glyph = 0;
    float x = 0;         // pen position on the baseline
    float baseline = 0;  // y of the baseline
    float advance = 0;
    int line = 0;
};

struct TextBlock {
    float size = 0;
    float lineHeight = 0;
    float ascent = 0;
    float descent = 0;  // below 0
    // One per code point of the text, line breaks included (with no advance).
    std::vector<PlacedGlyph> glyphs;
    struct Line {
        std::size_t first = 0, end = 0;  // glyph range
        float x = 0, width = 0, baseline = 0;
    };
    std::vector<Line> lines;  // at least one, even for an empty text

    float width() const;  // the widest line
    float height() const { return static_cast<float>(lines.size()) * lineHeight; }
    // Where a caret before code point `index` stands (x, baseline y); the end of the text
    // for an index at or past it.
    void caret(std::size_t index, float& x, float& baseline) const;
};

TextBlock layoutText(const Font& font, std::string_view utf8, const host::UiRect& rect, float size,
                     host::TextAlignment alignment, bool wrap);

// The largest whole size from `maxSize` down to `minSize` at which the text fits the
// rectangle (minSize when none does).
float bestFitSize(const Font& font, std::string_view utf8, const host::UiRect& rect, float maxSize, float minSize,
                  bool wrap);

}  // namespace platform
