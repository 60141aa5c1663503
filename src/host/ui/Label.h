#pragma once
// A text on a canvas, laid out inside its rectangle with an alignment, optional word wrap
// and optional shrinking to fit (best fit). Labels do not catch touches unless asked.
#include <string>

#include "host/Registry.h"
#include "host/ui/Graphic.h"

namespace host {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
// "upper-left" ... "lower-right", also "UpperLeft" ... "LowerRight", and "left", "center",
// "right" for the middle row.
const EnumInfo& textAlignmentNames();

enum class FontStyle { Normal, Bold, Italic, BoldItalic };
const EnumInfo& fontStyleNames();  // "normal", "bold", "italic", "bold-italic" (or PascalCase)

class Label : public Graphic {
    HOST_COMPONENT(Label)
public:
    Label() { raycastTarget = false; }

    std::string text;
    std::string font;  // font name; empty for the default font
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;
    bool bestFit = false;  // shrink down to minFontSize until the text fits
    int minFontSize = 10;

    void setText(const std::string& value) { text = value; }
};

}  // namespace host
