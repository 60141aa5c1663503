#pragma once
// Placement of a UI object inside its parent's rectangle: anchors (fractions of the parent
// rect), a pivot, a size and an offset, as UI layouts are usually described.
//
// Canvas space: units of the canvas's reference resolution, origin at the bottom-left corner
// of the canvas, x to the right, y UP. Anchors and pivot use the same sense ([0, 0] is the
// bottom-left corner, [1, 1] the top-right one) and a positive position.y moves up. Points
// given with y measured from the top (touches, scenario scripts) are flipped by
// Canvas::fromTopLeft / Canvas::screenToCanvas.
#include "host/Component.h"
#include "host/Math.h"
#include "host/Registry.h"

namespace host {

class Canvas;

// An axis-aligned rectangle in canvas space: bottom-left corner and size.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec3 min() const { return {x, y, 0}; }
    Vec3 max() const { return {x + width, y + height, 0}; }
    Vec3 center() const { return {x + width * 0.5f, y + height * 0.5f, 0}; }
    // The left and bottom edges are inside, the right and top edges are not, so two
    // rectangles that share an edge never both claim a point.
    bool contains(Vec3 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const UiRect&) const = default;
};

// Named anchor layouts. Setting one sets anchorMin and anchorMax; Custom is what the
// anchors read as when they match no preset.
enum class AnchorPreset {
    Center,
    TopLeft,
    Top,
    TopRight,
    Left,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
    Stretch,
    StretchHorizontal,  // full width, vertically centred
    StretchVertical,    // full height, horizontally centred
    StretchTop,
    StretchBottom,
    StretchLeft,
    StretchRight,
    Custom,
};

// "center", "top-left", "top", ..., "stretch", "stretch-horizontal", "stretch-vertical",
// "stretch-top", "stretch-bottom", "stretch-left", "stretch-right", "custom".
const EnumInfo& anchorPresetNames();
void anchorsOfPreset(AnchorPreset preset, Vec3& anchorMin, Vec3& anchorMax);
AnchorPreset presetOfAnchors(Vec3 anchorMin, Vec3 anchorMax);

template <>
struct FieldTraits<AnchorPreset> {
    static FieldType type() { return FieldType(FieldKind::Enum, "", &anchorPresetNames()); }
    static Value get(AnchorPreset p) { return Value::ofInt(static_cast<int>(p)); }
    static bool set(AnchorPreset& p, const Value& v, std::string& err);
    static void remap(AnchorPreset&, const RefMap&) {}
};

class RectTransform : public Component {
    HOST_COMPONENT(RectTransform)
public:
    // Only x and y are used.
    Vec3 anchorMin{0.5f, 0.5f, 0};
    Vec3 anchorMax{0.5f, 0.5f, 0};
    Vec3 pivot{0.5f, 0.5f, 0};
    // Width and height; along a stretched axis (anchors apart) it is added to the span
    // between the anchors, so 0 fills the span exactly and -20 leaves 10 on each side.
    Vec3 size{100, 100, 0};
    // Offset of the pivot from the anchor reference point (the point between the anchors
    // at the pivot's fraction).
    Vec3 position;

    AnchorPreset anchor() const { return presetOfAnchors(anchorMin, anchorMax); }
    void setAnchor(AnchorPreset preset);  // Custom leaves the anchors as they are

    // Corners relative to the anchors (bottom-left and top-right), derived from size,
    // position and pivot; setting one keeps the other corner where it is.
    Vec3 offsetMin() const;
    Vec3 offsetMax() const;
    void setOffsetMin(Vec3 corner);
    void setOffsetMax(Vec3 corner);

    // The rectangle this layout gives inside `parent`.
    UiRect layout(const UiRect& parent) const;
    // The rectangle in its canvas.
    UiRect rect() const;
};

// The canvas an object is drawn on: the Canvas at or above it that has no Canvas above it.
Canvas* rootCanvasOf(const Object& object);
// The rectangle of any object in its canvas. The root canvas object covers the whole
// canvas; an object without a RectTransform fills its parent; outside any canvas the parent
// chain ends in a rectangle of the default reference size (1920 x 1080).
UiRect uiRectOf(const Object& object);

}  // namespace host
