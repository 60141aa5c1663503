#pragma once
// Something drawn on a canvas (a picture or a text) with a tint colour. As a raycast target
// it catches touches inside its rectangle: they go to the nearest control on its object or
// above it, and never reach what is drawn below it.
#include "host/Color.h"
#include "host/Component.h"
#include "host/ui/RectTransform.h"

namespace host {

class Graphic : public Component {
public:
    ~Graphic() override;

    Color color = Color::white();
    bool raycastTarget = true;

    UiRect rect() const { return uiRectOf(object()); }
};

}  // namespace host
