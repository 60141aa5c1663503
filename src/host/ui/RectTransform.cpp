/*
 * Works out where a UI object lies in canvas space and translates between anchor pairs and preset
 * names. uiRectOf climbs the parents to the root canvas, then applies each RectTransform's layout
 * on the way back down. No rectangle is stored here, so a changed anchor, size or position shows
 * in the next call. One preset table serves the name list and both lookups.
 */
#include "host/ui/RectTransform.h"

#include "host/Object.h"
#include "host/ui/Canvas.h"

namespace host {

namespace {

struct PresetAnchors {
    AnchorPreset preset;
    const char* name;
    Vec3 min, max;
};

// Each row must have its own min/max pair: presetOfAnchors returns the first match, so a second
// row with the same pair would never be read back.
const PresetAnchors kPresets[] = {
    {AnchorPreset::Center, "center", {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},
    {AnchorPreset::TopLeft, "top-left", {0, 1, 0}, {0, 1, 0}},
    {AnchorPreset::Top, "top", {0.5f, 1, 0}, {0.5f, 1, 0}},
    {AnchorPreset::TopRight, "top-right", {1, 1, 0}, {1, 1, 0}},
    {AnchorPreset::Left, "left", {0, 0.5f, 0}, {0, 0.5f, 0}},
    {AnchorPreset::Right, "right", {1, 0.5f, 0}, {1, 0.5f, 0}},
    {AnchorPreset::BottomLeft, "bottom-left", {0, 0, 0}, {0, 0, 0}},
    {AnchorPreset::Bottom, "bottom", {0.5f, 0, 0}, {0.5f, 0, 0}},
    {AnchorPreset::BottomRight, "bottom-right", {1, 0, 0}, {1, 0, 0}},
    {AnchorPreset::Stretch, "stretch", {0, 0, 0}, {1, 1, 0}},
    {AnchorPreset::StretchHorizontal, "stretch-horizontal", {0, 0.5f, 0}, {1, 0.5f, 0}},
    {AnchorPreset::StretchVertical, "stretch-vertical", {0.5f, 0, 0}, {0.5f, 1, 0}},
    {AnchorPreset::StretchTop, "stretch-top", {0, 1, 0}, {1, 1, 0}},
    {AnchorPreset::StretchBottom, "stretch-bottom", {0, 0, 0}, {1, 0, 0}},
    {AnchorPreset::StretchLeft, "stretch-left", {0, 0, 0}, {0, 1, 0}},
    {AnchorPreset::StretchRight, "stretch-right", {1, 0, 0}, {1, 1, 0}},
};

// Exact comparison works for presets because setAnchor copies the table's own numbers. An anchor
// of 0.501 instead of 0.5 reads as Custom. z is ignored.
bool sameXY(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y;
}

}  // namespace

const EnumInfo& anchorPresetNames() {
    static const EnumInfo info = [] {
        EnumInfo e;
        e.name = "anchor";
        for (auto& p : kPresets) e.values.emplace_back(p.name, static_cast<int>(p.preset));
        // Custom has no row in kPresets, so it is added by hand; without it FieldTraits::set would
        // reject the value that presetOfAnchors returns for free anchors.
        e.values.emplace_back("custom", static_cast<int>(AnchorPreset::Custom));
        return e;
    }();
    return info;
}

void anchorsOfPreset(AnchorPreset preset, Vec3& anchorMin, Vec3& anchorMax) {
    for (auto& p : kPresets)
        if (p.preset == preset) {
            anchorMin = p.min;
            anchorMax = p.max;
            return;
        }
}

AnchorPreset presetOfAnchors(Vec3 anchorMin, Vec3 anchorMax) {
    for (auto& p : kPresets)
        if (sameXY(p.min, anchorMin) && sameXY(p.max, anchorMax)) return p.preset;
    return AnchorPreset::Custom;
}

bool FieldTraits<AnchorPreset>::set(AnchorPreset& p, const Value& v, std::string& err) {
    int n = 0;
    if (!enumValueFrom(anchorPresetNames(), v, n, err)) return false;
    // The cast below accepts any int, so a number without a name is stopped here. p is written
    // only after both checks, and a failed set leaves it as it was.
    if (!anchorPresetNames().nameOf(n)) {
        err = "unknown anchor number " + v.toString();
        return false;
    }
    p = static_cast<AnchorPreset>(n);
    return true;
}

void RectTransform::setAnchor(AnchorPreset preset) {
    anchorsOfPreset(preset, anchorMin, anchorMax);
}

Vec3 RectTransform::offsetMin() const {
    return {position.x - pivot.x * size.x, position.y - pivot.y * size.y, 0};
}

Vec3 RectTransform::offsetMax() const {
    return {position.x + (1 - pivot.x) * size.x, position.y + (1 - pivot.y) * size.y, 0};
}

void RectTransform::setOffsetMin(Vec3 corner) {
    // The opposite corner is read first because it is derived from the size and position about to
    // change, and position is computed from the new size. With size 100, pivot 0.5 and position 0
    // the corners are -50 and 50; moving the lower one to -30 gives size 80 and position -30 + 40
    // = 10, so the upper one stays at 10 + 40 = 50.
    const Vec3 far = offsetMax();
    size = Vec3(far.x - corner.x, far.y - corner.y, 0);
    position = Vec3(corner.x + pivot.x * size.x, corner.y + pivot.y * size.y, 0);
}

void RectTransform::setOffsetMax(Vec3 corner) {
    const Vec3 near = offsetMin();
    size = Vec3(corner.x - near.x, corner.y - near.y, 0);
    position = Vec3(near.x + pivot.x * size.x, near.y + pivot.y * size.y, 0);
}

UiRect RectTransform::layout(const UiRect& parent) const {
    const float minX = parent.x + anchorMin.x * parent.width;
    const float minY = parent.y + anchorMin.y * parent.height;
    const float maxX = parent.x + anchorMax.x * parent.width;
    const float maxY = parent.y + anchorMax.y * parent.height;
    UiRect r;
    r.width = (maxX - minX) + size.x;
    r.height = (maxY - minY) + size.y;
    // The pivot fraction is used twice: across the anchor span to find the reference point, then
    // across the finished width to step back to the left edge. In a parent 200 wide at x 0, with
    // anchors 0 and 1, size -20, pivot 0.5 and position 0, the width is 180, pivotX is 100 and x
    // is 10.
    const float pivotX = minX + (maxX - minX) * pivot.x + position.x;
    const float pivotY = minY + (maxY - minY) * pivot.y + position.y;
    r.x = pivotX - pivot.x * r.width;
    r.y = pivotY - pivot.y * r.height;
    return r;
}

UiRect RectTransform::rect() const {
    return uiRectOf(object());
}

Canvas* rootCanvasOf(const Object& object) {
    Canvas* found = nullptr;
    // The walk goes on after a match, so the topmost Canvas wins. The result is null when there is
    // none.
    for (const Object* o = &object; o; o = o->parent())
        if (Canvas* c = o->get<Canvas>()) found = c;
    return found;
}

UiRect uiRectOf(const Object& object) {
    // Only a root canvas ends the recursion here; a nested one is placed by its RectTransform like
    // any other object.
    if (Canvas* c = object.get<Canvas>(); c && c->isRoot()) return c->rect();
    const UiRect parent = object.parent() ? uiRectOf(*object.parent())
                                          : UiRect{0, 0, Canvas::kDefaultWidth, Canvas::kDefaultHeight};
    if (auto* rt = object.get<RectTransform>()) return rt->layout(parent);
    return parent;
}

}  // namespace host
