#pragma once
// A text placed on a scene object in the 3D world (signs, floating prices), drawn at the
// object's pose and facing along its forward axis.
#include <string>

#include "host/Color.h"
#include "host/Component.h"
#include "host/ui/Label.h"

namespace host {

class Text3D : public Component {
    HOST_COMPONENT(Text3D)
public:
    std::string text;
    std::string font;
    int fontSize = 14;        // glyph resolution
    float characterSize = 1;  // world size scale of the glyphs
    Color color = Color::white();
    TextAlignment alignment = TextAlignment::MiddleCenter;

    void setText(const std::string& value) { text = value; }
};

}  // namespace host
