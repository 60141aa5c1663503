#pragma once
// The root of a UI layout. It is laid out in units of its reference resolution and scaled
// to the screen so the reference size fits, blending between matching the screen's width
// and its height (`match` 0 = width, 1 = height). Canvases are drawn in sort order.
#include "host/Component.h"
#include "host/Math.h"
#include "host/ui/RectTransform.h"

namespace host {

class Canvas : public Component {
    HOST_COMPONENT(Canvas)
public:
    static constexpr float kDefaultWidth = 1920;
    static constexpr float kDefaultHeight = 1080;

    Vec3 referenceResolution{kDefaultWidth, kDefaultHeight, 0};
    float match = 0.5f;
    int sortOrder = 0;  // higher is drawn later, on top

    // Screen pixels per canvas unit for a screen of the given size.
    static float scaleFor(float screenWidth, float screenHeight, Vec3 referenceResolution, float match);

    // The screen size from the world's Input system (the reference resolution without one).
    Vec3 screenSize() const;
    float scaleFactor() const;
    // The canvas size in its units: the screen size divided by the scale factor.
    Vec3 size() const;
    UiRect rect() const { return {0, 0, size().x, size().y}; }

    // Screen pixels (y from the top) to canvas space (y up), and back.
    Vec3 screenToCanvas(Vec3 screenPoint) const;
    Vec3 canvasToScreen(Vec3 canvasPoint) const;
    // A canvas point given with y measured from the top edge (as scenario scripts give
    // touches) to canvas space, and back.
    Vec3 fromTopLeft(Vec3 point) const { return {point.x, size().y - point.y, 0}; }
    Vec3 toTopLeft(Vec3 point) const { return {point.x, size().y - point.y, 0}; }

    // No Canvas above it: it defines a drawing layer of its own.
    bool isRoot() const;
};

}  // namespace host
