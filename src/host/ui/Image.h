#pragma once
// A picture filling its rectangle: whole, nine-sliced, tiled or partly filled (gauges and
// progress bars), tinted by its colour.
#include <string>

#include "host/ui/Graphic.h"

namespace host {

class Image : public Graphic {
    HOST_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::string sprite;  // picture name; empty draws a plain rectangle in the colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;    // which edge or corner the fill grows from (0 = left / bottom)
    float fillAmount = 1;  // read through fill()
    bool preserveAspect = false;
    // Degrees turned counter-clockwise about the rectangle's centre (an on-screen wheel);
    // touches still land on the unturned rectangle.
    float rotation = 0;

    // The filled fraction, within 0..1.
    float fill() const;
    void setSprite(const std::string& name) { sprite = name; }
};

}  // namespace host
