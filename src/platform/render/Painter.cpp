/*
 * Builds lists of flat coloured and textured triangles: the UI's items in the order the UI system
 * hands them over, and 3D texts and overlay lines through entry points of their own. Each public
 * call first clears full_, which glyph drawing sets when the atlas has no room, and returns false
 * if it was set, so the mesh is then incomplete and must be painted again. paintUi lays an
 * object's plate before its graphics and holds the focus ring, then the open lists, back to the
 * end. Solid shapes sample the atlas's white texel, so they share batches with glyphs. Layout is
 * in canvas units with y up, and Space scales it to output pixels; 3D texts go through their
 * object's matrix instead.
 */
#include "platform/render/Painter.h"

#include <algorithm>
#include <cmath>

#include "host/Object.h"
#include "host/render/Texture.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Label.h"
#include "host/ui/Slider.h"
#include "host/ui/Text3D.h"
#include "host/ui/Toggle.h"
#include "host/ui/Utf8.h"

namespace platform {

namespace {

using host::Color;
using host::UiRect;
using host::Vec3;

// The default looks: dark plates that white labels (the default text colour) read on, and
// one accent colour for what is on or chosen.
constexpr Color kPlate{0.20f, 0.24f, 0.30f, 0.95f};
constexpr Color kPlatePressed{0.12f, 0.15f, 0.19f, 0.95f};
constexpr Color kPlateEdge{0.55f, 0.62f, 0.70f, 1.0f};
constexpr Color kAccent{0.16f, 0.66f, 0.36f, 1.0f};
constexpr Color kFocusBand{1.0f, 0.82f, 0.12f, 1.0f};
constexpr Color kFocusRim{0.08f, 0.08f, 0.1f, 1.0f};
constexpr Color kTrack{0.10f, 0.11f, 0.13f, 0.9f};
constexpr Color kListBack{0.96f, 0.96f, 0.97f, 1.0f};
constexpr Color kListText{0.10f, 0.11f, 0.13f, 1.0f};
constexpr Color kListChosen{0.80f, 0.90f, 1.0f, 1.0f};
constexpr Color kTextWhite{1, 1, 1, 1};

// Turns a 0..1 component into a byte, rounding to the nearest: 0.5 gives 127.5 + 0.5 = 128. The
// negated test also sends NaN to 0, which a plain v <= 0 would let through to an undefined cast.
std::uint8_t channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

FlatVertex vertex(Vec3 p, float u, float v, Color c) {
    return {p.x, p.y, p.z, u, v, channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Scales the three colour components together and alpha apart, so a disabled control can fade to
// half alpha without going darker.
Color times(Color c, float rgb, float a = 1) {
    return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * a};
}

Color modulate(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// An image without a picture left at the default white on a control: the author asked for
// "a button here", not for a white box that its white label would vanish on. It is drawn
// as the default plate with its pressed and disabled looks.
bool isBlankPlate(const host::Image& img) {
    // A sprite, another image type or a tint of any kind counts as the author's own choice, so the
    // comparison with white is exact on purpose.
    if (!img.sprite.empty() || img.type != host::Image::Type::Simple) return false;
    const Color c = img.color;
    if (c.r != 1 || c.g != 1 || c.b != 1 || c.a != 1) return false;
    for (const auto& comp : img.object().components())
        if (comp->isActiveAndEnabled() &&
            (dynamic_cast<const host::Button*>(comp.get()) || dynamic_cast<const host::Toggle*>(comp.get()) ||
             dynamic_cast<const host::Dropdown*>(comp.get()) || dynamic_cast<const host::InputField*>(comp.get())))
            return true;
    // A white image with no such control on its own object is a real white panel and is painted as
    // it stands.
    return false;
}

// A graphic of the object's own that the control's plate would hide or clash with.
bool hasOwnGraphic(const host::Object& o) {
    // The plate is laid only when this finds nothing. A blank image does not count, since the
    // plate stands in for it, and neither does a label, which is drawn on top of the plate.
    for (const auto& c : o.components()) {
        auto* g = dynamic_cast<const host::Graphic*>(c.get());
        if (!g || !c->isActiveAndEnabled()) continue;
        if (auto* img = dynamic_cast<const host::Image*>(g); img && isBlankPlate(*img)) continue;
        if (dynamic_cast<const host::Label*>(g)) continue;
        return true;
    }
    return false;
}

// The margin is capped at half of each side, so the result never turns inside out: a 10 x 4
// rectangle inset by 3 becomes 4 x 0, which rect() then skips.
UiRect inset(const UiRect& r, float by) {
    const float bx = std::min(by, r.width * 0.5f), byy = std::min(by, r.height * 0.5f);
    return {r.x + bx, r.y + byy, r.width - 2 * bx, r.height - 2 * byy};
}

// The point where a ray from `c` (inside r) along angle `degrees` leaves the rectangle.
Vec3 rayToEdge(const UiRect& r, Vec3 c, float degrees) {
    const float a = degrees * host::kDegToRad;
    // The direction has length 1, so t is the distance to a side, and the nearest side in the
    // ray's direction wins. From the corner (0, 0) of a 100 x 50 rectangle at 45 degrees, the
    // right side is 141.4 away and the top 70.7, giving (50, 50). The 1e-6 limits keep a ray
    // parallel to a side from dividing by almost nothing.
    const float dx = std::cos(a), dy = std::sin(a);
    float t = 1e30f;
    if (dx > 1e-6f) t = std::min(t, (r.x + r.width - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.x - c.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.y + r.height - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.y - c.y) / dy);
    if (t > 1e29f) t = 0;
    return {c.x + dx * t, c.y + dy * t, 0};
}

// The angle is in degrees, counterclockwise from the x axis, between -180 and 180; callers that
// need another turn must shift it themselves.
float angleOf(Vec3 from, Vec3 to) {
    return std::atan2(to.y - from.y, to.x - from.x) * host::kRadToDeg;
}

}  // namespace

void FlatMesh::triangle(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c,
                        const host::Texture* texture) {
    // Only the last batch may grow, because drawing order must hold: picture A, a glyph and
    // picture A again make three batches. The new batch's first vertex is taken before the
    // insertion below, so batches follow each other without gaps.
    if (batches.empty() || batches.back().texture != texture)
        batches.push_back({texture, vertices.size(), 0});
    vertices.insert(vertices.end(), {a, b, c});
    batches.back().count += 3;
}

// Splits along the diagonal from corner 0 to corner 2, so corners must go round the outline in
// order; six vertices are stored, as there is no index list.
void FlatMesh::quad(const FlatVertex corners[4], const host::Texture* texture) {
    triangle(corners[0], corners[1], corners[2], texture);
    triangle(corners[0], corners[2], corners[3], texture);
}

// The two scales differ when the output has another shape than the canvas. Left at 1, canvas units
// are output pixels, which paintOverlay relies on.
struct Painter::Space {
    float sx = 1, sy = 1;  // output pixels per canvas unit
    Vec3 map(float x, float y) const { return {x * sx, y * sy, 0}; }
};

void Painter::rect(const Space& s, const UiRect& r, Color c, FlatMesh& out) {
    // Empty and fully transparent rectangles add nothing, so callers may pass a slider fill of
    // zero length or an inset that has shrunk to nothing.
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    const float u = atlas_.whiteU(), v = atlas_.whiteV();
    const FlatVertex q[4] = {vertex(s.map(r.x, r.y), u, v, c), vertex(s.map(r.x + r.width, r.y), u, v, c),
                             vertex(s.map(r.x + r.width, r.y + r.height), u, v, c),
                             vertex(s.map(r.x, r.y + r.height), u, v, c)};
    out.quad(q, nullptr);
}

void Painter::image(const Space& s, const host::UiItem& item, const host::Assets* assets, Color tint,
                    FlatMesh& out) {
    // The cast is unchecked: paintUi calls this only after a dynamic_cast has shown the component
    // to be an Image.
    const auto& img = static_cast<const host::Image&>(*item.component);
    const Color c = modulate(img.color, tint);
    // While tex stays null the image is a plain rectangle in its own colour. That covers an image
    // with no sprite, a call without assets, a picture not found and one without a size; a render
    // target is kept whatever size it reports.
    const host::Texture* tex = nullptr;
    if (!img.sprite.empty() && assets) {
        tex = assets->get<host::Texture>(host::Texture::kAssetKind, img.sprite);
        if (tex && !tex->isRenderTarget() && (tex->width <= 0 || tex->height <= 0)) tex = nullptr;
    }
    UiRect r = item.rect;
    if (tex && img.preserveAspect && r.width > 0 && r.height > 0) {
        const float want = tex->aspect();
        // The rectangle shrinks on the side that is too long and stays centred. A square picture
        // in 200 x 100 becomes 100 x 100, moved 50 to the right.
        if (r.width / r.height > want) {
            const float w = r.height * want;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        } else {
            const float h = r.width / want;
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        }
    }
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    float uMax = 1, vMax = 1;
    if (tex && img.type == host::Image::Type::Tiled) {
        // One texel covers one canvas unit, so a 64 wide picture on a 160 wide rectangle runs to u
        // = 2.5, two and a half repeats.
        uMax = r.width / static_cast<float>(std::max(1, tex->width));
        vMax = r.height / static_cast<float>(std::max(1, tex->height));
    }
    // A turned image turns its corners about the centre; the picture turns with them.
    const Vec3 pivot = r.center();
    const float turn = img.rotation * host::kDegToRad;
    const float cosT = std::cos(turn), sinT = std::sin(turn);
    auto place = [&](float x, float y) {
        if (turn == 0) return s.map(x, y);
        const float dx = x - pivot.x, dy = y - pivot.y;
        return s.map(pivot.x + dx * cosT - dy * sinT, pivot.y + dx * sinT + dy * cosT);
    };
    // Texture coordinates of a point of the rectangle (the glyph atlas's white texel without a picture).
    auto at = [&](float x, float y) {
        // Texture coordinates come from the unturned point within the whole rectangle r, and only
        // the position is turned. Cutting a shape out of r therefore crops the picture instead of
        // squeezing it.
        if (!tex) return vertex(place(x, y), atlas_.whiteU(), atlas_.whiteV(), c);
        return vertex(place(x, y), (x - r.x) / r.width * uMax, (y - r.y) / r.height * vMax, c);
    };
    const float fill = img.type == host::Image::Type::Filled ? img.fill() : 1.0f;
    if (fill <= 0) return;
    const int origin = img.fillOrigin;
    using FM = host::Image::FillMethod;
    // Whatever ends as a rectangle takes this path, a radial fill that is complete included; only
    // partly filled radial images go on to the fan.
    if (img.type != host::Image::Type::Filled || img.fillMethod == FM::Horizontal ||
        img.fillMethod == FM::Vertical || fill >= 1) {
        UiRect part = r;
        if (img.type == host::Image::Type::Filled && fill < 1) {
            if (img.fillMethod == FM::Horizontal) {
                // At fill 0.25 a 200 wide image keeps 50 units with u from 0 to 0.25. With origin
                // 1 the strip moves 150 to the right and shows u from 0.75 to 1.
                part.width = r.width * fill;
                if (origin == 1) part.x = r.x + r.width - part.width;
            } else {
                part.height = r.height * fill;
                if (origin == 1) part.y = r.y + r.height - part.height;
            }
        }
        const FlatVertex q[4] = {at(part.x, part.y), at(part.x + part.width, part.y),
                                 at(part.x + part.width, part.y + part.height), at(part.x, part.y + part.height)};
        out.quad(q, tex);
        return;
    }
    // Radial fills: a fan from the centre (a corner, an edge's middle or the middle), swept
    // clockwise from the origin's side.
    Vec3 centre = r.center();
    float start = 0, sweep = 0;
    const float left = r.x, right = r.x + r.width, bottom = r.y, top = r.y + r.height;
    if (img.fillMethod == FM::Radial90) {
        // Origins go clockwise from the bottom-left corner, and start drops 90 degrees with each.
        // Origin 0 sweeps from 90 (up the left side) to 0 (along the bottom), origin 1 from 0 to
        // -90. The mask keeps any origin inside the table.
        const Vec3 corners[4] = {{left, bottom, 0}, {left, top, 0}, {right, top, 0}, {right, bottom, 0}};
        centre = corners[origin & 3];
        start = 90.0f - 90.0f * static_cast<float>(origin & 3);
        sweep = 90;
    } else if (img.fillMethod == FM::Radial180) {
        // Here the origins are the middles of the bottom, left, top and right sides. Origin 0
        // sweeps from 180 to 0 over the top, origin 1 from 90 to -90.
        const Vec3 middles[4] = {{centre.x, bottom, 0}, {left, centre.y, 0}, {centre.x, top, 0}, {right, centre.y, 0}};
        centre = middles[origin & 3];
        start = 180.0f - 90.0f * static_cast<float>(origin & 3);
        sweep = 180;
    } else {
        // A full turn stays centred, and its origins run bottom, right, top, left: -90, 0, 90 and
        // 180 degrees.
        start = -90.0f + 90.0f * static_cast<float>(origin & 3);
        sweep = 360;
    }
    // Clockwise means falling angles, so end lies below start.
    const float end = start - sweep * fill;
    std::vector<float> angles{start};
    // Corners inside the sweep keep the fan's outline on the rectangle's edges.
    const Vec3 corners[4] = {{left, bottom, 0}, {right, bottom, 0}, {right, top, 0}, {left, top, 0}};
    for (const Vec3& k : corners) {
        // A quarter fill has its centre on a corner, and that corner has no direction to measure.
        if (std::fabs(k.x - centre.x) < 1e-4f && std::fabs(k.y - centre.y) < 1e-4f) continue;
        // The angle is brought into the turn that ends at start, so it compares directly with end.
        // On a square with start -90 and fill 0.5, end is -270: the left corners, at -135 and
        // -225, are inside the sweep, while the bottom-right one moves from -45 to -405 and falls
        // outside.
        float a = angleOf(centre, k);
        while (a > start) a -= 360;
        while (a <= start - 360) a += 360;
        if (a < start && a > end) angles.push_back(a);
    }
    angles.push_back(end);
    // Only the corners between the two ends are sorted, in falling order. With no corner inside
    // the sweep the range is empty, which is still valid.
    std::sort(angles.begin() + 1, angles.end() - 1, [](float x, float y) { return x > y; });
    const FlatVertex mid = at(centre.x, centre.y);
    // No corner lies between neighbouring angles, so each outer edge runs straight along one side
    // of the rectangle. These triangles wind clockwise, opposite to the corners quad() is given.
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const Vec3 a = rayToEdge(r, centre, angles[i]), b = rayToEdge(r, centre, angles[i + 1]);
        out.triangle(mid, at(a.x, a.y), at(b.x, b.y), tex);
    }
}

void Painter::text(const Space& s, const Font& font, const TextBlock& block, Color color, FlatMesh& out) {
    if (color.a <= 0) return;
    // Glyphs are rasterised at their height in output pixels so they stay sharp. Size 20 at a
    // vertical scale of 1.5 uses 30 pixel glyphs, and k = 20 / 30 brings their measures back to
    // canvas units. Above 160 pixels the glyphs are enlarged instead, which limits the atlas room
    // each one takes.
    const int px = std::clamp(static_cast<int>(std::lround(block.size * s.sy)), 1, 160);
    const float k = block.size / static_cast<float>(px);  // canvas units per raster pixel
    for (const PlacedGlyph& g : block.glyphs) {
        if (g.codepoint == ' ' || g.codepoint == '\n' || g.codepoint == '\t') continue;
        const auto& line = block.lines[static_cast<std::size_t>(g.line)];
        const GlyphAtlas::Glyph* a = atlas_.glyph(font, g.glyph, px);
        // No glyph means no room in the atlas. The rest of this block is dropped, and full_ tells
        // the public call to return false.
        if (!a) {
            full_ = true;
            return;
        }
        if (a->width == 0) continue;
        const float x0 = line.x + g.x + static_cast<float>(a->x0) * k;
        // The glyph's y0 counts down from the baseline while canvas y goes up, hence the
        // subtraction. For the same reason v0 belongs to the upper edge y1 and v1 to the lower
        // edge y0.
        const float y1 = g.baseline - static_cast<float>(a->y0) * k;
        const float x1 = x0 + static_cast<float>(a->width) * k, y0 = y1 - static_cast<float>(a->height) * k;
        const FlatVertex q[4] = {vertex(s.map(x0, y0), a->u0, a->v1, color), vertex(s.map(x1, y0), a->u1, a->v1, color),
                                 vertex(s.map(x1, y1), a->u1, a->v0, color), vertex(s.map(x0, y1), a->u0, a->v0, color)};
        out.quad(q, nullptr);
    }
}

namespace {

// The label's text block in its rectangle, as it is drawn.
bool labelBlock(FontLibrary& fonts, const host::Label& l, const UiRect& r, const std::string& text,
                const Font*& font, TextBlock& block) {
    // font and block are results, and block is filled only when this returns true. The text is
    // passed apart from the label so that caret() can lay out a field's displayed text in the
    // label's style.
    font = fonts.face(l.font, l.fontStyle);
    if (!font) return false;
    float size = static_cast<float>(std::max(1, l.fontSize));
    if (l.bestFit) size = bestFitSize(*font, text, r, size, static_cast<float>(l.minFontSize), l.wrap);
    block = layoutText(*font, text, r, size, l.alignment, l.wrap);
    return true;
}

// The control a graphic belongs to for its pressed and disabled looks.
const host::Selectable* ownerOf(const host::Object& o, const host::Canvas* canvas) {
    // The nearest control wins, starting with the object itself. The canvas's own object is still
    // looked at before the walk stops there.
    for (const host::Object* at = &o; at; at = at->parent()) {
        if (auto* s = at->get<host::Selectable>()) return s;
        if (canvas && at == &canvas->object()) break;
    }
    return nullptr;
}

}  // namespace

void Painter::label(const Space& s, const host::UiItem& item, Color tint, FlatMesh& out) {
    const auto& l = static_cast<const host::Label&>(*item.component);
    if (l.text.empty()) return;
    const Font* font = nullptr;
    TextBlock block;
    if (!labelBlock(fonts_, l, item.rect, l.text, font, block)) return;
    text(s, *font, block, modulate(l.color, tint), out);
}

void Painter::caret(const Space& s, const host::InputField& f, const UiRect& fieldRect, float time, FlatMesh& out) {
    if (std::fmod(std::max(time, 0.0f), 1.0f) >= 0.6f) return;  // blinks: on 0.6 s of every second
    const Font* font = nullptr;
    TextBlock block;
    Color color = kTextWhite;
    const std::string shown = f.displayText();
    if (f.label) {
        // Laying the shown text out again with the label's font, size and rectangle puts the caret
        // between the glyphs as they are drawn.
        if (!labelBlock(fonts_, *f.label, host::uiRectOf(f.label->object()), shown, font, block)) return;
        color = f.label->color;
    } else {
        font = fonts_.face("", host::FontStyle::Normal);
        if (!font) return;
        // This size and margin must match those control() uses for a field without a label, or the
        // caret drifts away from the text.
        const float size = fieldRect.height * 0.5f;
        block = layoutText(*font, shown, inset(fieldRect, fieldRect.height * 0.2f), size,
                           host::TextAlignment::MiddleLeft, false);
    }
    float x = 0, baseline = 0;
    block.caret(f.caret(), x, baseline);
    // The caret is 7% of the text size but at least two output pixels wide: at a scale of 0.5,
    // size 40 would give 2.8 units and is raised to 4.
    const float width = std::max(2.0f / s.sx, block.size * 0.07f);
    rect(s, {x - width * 0.5f, baseline + block.descent, width, block.ascent - block.descent}, color, out);
}

// Draws built-in parts only where the author assigned none: a toggle with a checkmark, or a slider
// with a fill or a handle, matches no branch and gets nothing here. Disabled controls are drawn at
// half alpha.
void Painter::control(const Space& s, const host::UiItem& item, float time, FlatMesh& out) {
    const host::Object& o = item.component->object();
    const UiRect r = item.rect;
    const auto* sel = static_cast<const host::Selectable*>(item.component);
    const float alpha = sel->interactable() ? 1.0f : 0.5f;
    const float cross = std::min(r.width, r.height);
    if (auto* t = dynamic_cast<const host::Toggle*>(sel); t && !t->checkmark) {
        // A check box at the right end, as settings switches sit.
        const float side = std::min(r.height * 0.6f, r.width * 0.4f);
        // In a 200 x 50 toggle the side is 30 and the box starts 37.5 from the right end, which
        // leaves a gap of a quarter side, 7.5.
        const UiRect box{r.x + r.width - side * 1.25f, r.y + (r.height - side) * 0.5f, side, side};
        rect(s, box, times(kPlateEdge, 1, alpha), out);
        rect(s, inset(box, side * 0.1f), times(kTrack, 1, alpha), out);
        if (t->isOn()) rect(s, inset(box, side * 0.22f), times(kAccent, 1, alpha), out);
    } else if (auto* sl = dynamic_cast<const host::Slider*>(sel); sl && !sl->fill && !sl->handle) {
        const bool vertical = sl->direction == host::Slider::Direction::BottomToTop ||
                              sl->direction == host::Slider::Direction::TopToBottom;
        const bool reversed = sl->direction == host::Slider::Direction::RightToLeft ||
                              sl->direction == host::Slider::Direction::TopToBottom;
        const float t = sl->normalizedValue();
        const float thick = cross * 0.25f, knob = cross * 0.8f;
        UiRect track = vertical ? UiRect{r.x + (r.width - thick) * 0.5f, r.y, thick, r.height}
                                : UiRect{r.x, r.y + (r.height - thick) * 0.5f, r.width, thick};
        rect(s, track, times(kTrack, 1, alpha), out);
        UiRect filled = track;
        if (vertical) {
            filled.height = track.height * t;
            // A reversed slider fills from the far end, so the strip is moved to keep its end on
            // the track's end.
            if (reversed) filled.y = track.y + track.height - filled.height;
        } else {
            filled.width = track.width * t;
            if (reversed) filled.x = track.x + track.width - filled.width;
        }
        rect(s, filled, times(kAccent, 1, alpha), out);
        const float along = reversed ? 1 - t : t;
        // The knob's centre travels between points half a knob from either end, so the knob stays
        // within the control. At 200 x 40 the knob is 32, and a value of 0.25 puts its centre at
        // 16 + 168 * 0.25 = 58. The fill ends at 50, hidden under the knob's span of 42 to 74.
        Vec3 c = vertical ? Vec3(r.center().x, r.y + knob * 0.5f + (r.height - knob) * along, 0)
                          : Vec3(r.x + knob * 0.5f + (r.width - knob) * along, r.center().y, 0);
        const UiRect k{c.x - knob * 0.5f, c.y - knob * 0.5f, knob, knob};
        rect(s, k, times(kPlateEdge, 1, alpha), out);
        rect(s, inset(k, knob * 0.12f), times(sel->isPressed() ? kPlateEdge : Color(0.92f, 0.93f, 0.95f), 1, alpha),
             out);
    } else if (auto* d = dynamic_cast<const host::Dropdown*>(sel)) {
        if (!d->label) {
            if (const Font* font = fonts_.face("", host::FontStyle::Normal)) {
                // The text area stops 0.8 of the height short of the right end, which leaves room
                // for the arrow.
                const UiRect area = inset({r.x, r.y, r.width - r.height * 0.8f, r.height}, r.height * 0.2f);
                text(s, *font, layoutText(*font, d->selectedText(), area, r.height * 0.45f,
                                          host::TextAlignment::MiddleLeft, false),
                     times(kTextWhite, 1, alpha), out);
            }
        }
        // Children are taken as a sign that the dropdown has been given its own look, so the arrow
        // is left out.
        if (o.children().empty()) {
            // A downward arrow at the right end.
            const float a = r.height * 0.3f;
            const Vec3 c(r.x + r.width - r.height * 0.5f, r.center().y, 0);
            const float u = atlas_.whiteU(), v = atlas_.whiteV();
            const Color col = times(kTextWhite, 1, alpha);
            out.triangle(vertex(s.map(c.x - a * 0.6f, c.y + a * 0.35f), u, v, col),
                         vertex(s.map(c.x, c.y - a * 0.45f), u, v, col),
                         vertex(s.map(c.x + a * 0.6f, c.y + a * 0.35f), u, v, col), nullptr);
        }
    } else if (auto* f = dynamic_cast<const host::InputField*>(sel)) {
        if (!f->label) {
            if (const Font* font = fonts_.face("", host::FontStyle::Normal)) {
                text(s, *font, layoutText(*font, f->displayText(), inset(r, r.height * 0.2f), r.height * 0.5f,
                                          host::TextAlignment::MiddleLeft, false),
                     times(kTextWhite, 1, alpha), out);
            }
        }
        // Comes after the field's text so that the caret lies over it.
        if (f->isFocused()) caret(s, *f, r, time, out);
    }
}

void Painter::openList(const Space& s, const host::Dropdown& d, FlatMesh& out) {
    const int n = d.optionCount();
    if (n == 0) return;
    const UiRect first = d.optionRect(0), last = d.optionRect(n - 1);
    // Rows go down from option 0, so the last row gives the list's bottom and the first its top.
    // Three rows of 30 with the first at y = 100 end at y = 40, and the list is 90 high.
    const UiRect all{first.x, last.y, first.width, first.y + first.height - last.y};
    rect(s, inset({all.x - 2, all.y - 2, all.width + 4, all.height + 4}, 0), kPlateEdge, out);
    rect(s, all, kListBack, out);
    const Font* font = fonts_.face(d.label ? d.label->font : std::string(), host::FontStyle::Normal);
    for (int i = 0; i < n; ++i) {
        const UiRect row = d.optionRect(i);
        if (i == d.value()) rect(s, row, kListChosen, out);
        if (i > 0) rect(s, {row.x, row.y + row.height - 1, row.width, 1}, Color(0.8f, 0.8f, 0.82f), out);
        // Without a font the rows and the chosen mark are still drawn, just without their words.
        if (!font) continue;
        const float size = d.label ? static_cast<float>(std::max(1, d.label->fontSize)) : row.height * 0.45f;
        // A label's font size may be larger than a row allows: size 40 in a row of 30 is cut to
        // 24.
        const float fitted = std::min(size, row.height * 0.8f);
        text(s, *font,
             layoutText(*font, d.options[static_cast<std::size_t>(i)], inset(row, row.height * 0.2f), fitted,
                        host::TextAlignment::MiddleLeft, false),
             kListText, out);
    }
}

bool Painter::paintUi(const host::UiSystem& ui, const host::Assets* assets, float outWidth, float outHeight,
                      float time, FlatMesh& out) {
    full_ = false;
    const std::vector<host::UiItem> items = ui.items();
    // Items of one object are expected next to each other. The plate goes down at the object's
    // first item; if its items were split up, a second plate would cover what was already drawn.
    const host::Object* lastObject = nullptr;
    struct OpenList {
        Space space;
        const host::Dropdown* dropdown;
    };
    std::vector<OpenList> lists;
    for (const host::UiItem& item : items) {
        // The canvas fills the output whatever the two sizes are.
        const Vec3 size = item.canvas->size();
        Space s;
        // A canvas without a size falls back to a scale of 1 instead of dividing by zero.
        s.sx = size.x > 0 ? outWidth / size.x : 1;
        s.sy = size.y > 0 ? outHeight / size.y : 1;
        const host::Object& o = item.component->object();
        if (&o != lastObject) {
            lastObject = &o;
            // Plates go under everything the object draws.
            if (!hasOwnGraphic(o))
                for (const auto& c : o.components()) {
                    auto* sel = dynamic_cast<const host::Selectable*>(c.get());
                    if (!sel || !sel->isActiveAndEnabled()) continue;
                    const bool plated = dynamic_cast<const host::Button*>(sel) ||
                                        dynamic_cast<const host::Dropdown*>(sel) ||
                                        dynamic_cast<const host::InputField*>(sel);
                    const auto* blank = o.get<host::Image>();
                    // Buttons, dropdowns and input fields get a plate even without an image;
                    // another control, such as a toggle, needs an active blank image to ask for
                    // one.
                    if (!plated && !(blank && blank->isActiveAndEnabled() && isBlankPlate(*blank))) continue;
                    const float a = sel->interactable() ? 1.0f : 0.5f;
                    // The rim is 4% of the shorter side but at least two output pixels: 4 units on
                    // a 300 x 100 button, and never so thin that it disappears on a small output.
                    const float edge =
                        std::max(2.0f / s.sy, std::min(item.rect.width, item.rect.height) * 0.04f);
                    rect(s, item.rect, times(kPlateEdge, 1, a), out);
                    rect(s, inset(item.rect, edge), times(sel->isPressed() ? kPlatePressed : kPlate, 1, a),
                         out);
                    // One plate is enough, even when the object carries a second control.
                    break;
                }
        }
        if (auto* g = dynamic_cast<const host::Graphic*>(item.component)) {
            Color tint(1, 1, 1, 1);
            if (const host::Selectable* owner = ownerOf(o, item.canvas)) {
                // A disabled control greys and fades its own graphics but only fades those of its
                // children. A press darkens just the control's own image, so labels keep their
                // colour.
                const bool own = &owner->object() == &o;
                if (!owner->interactable())
                    tint = own ? Color(0.8f, 0.8f, 0.8f, 0.5f) : Color(1, 1, 1, 0.5f);
                else if (own && owner->isPressed() && dynamic_cast<const host::Image*>(g))
                    tint = Color(0.75f, 0.75f, 0.75f, 1);
            }
            if (auto* img = dynamic_cast<const host::Image*>(g)) {
                // The plate already stands in for a blank image; painting it here would put the
                // white box back on top.
                if (!isBlankPlate(*img)) image(s, item, assets, tint, out);
            } else if (dynamic_cast<const host::Label*>(g))
                label(s, item, tint, out);
        } else {
            // control() casts without a check, so an item that is not a Graphic has to be a
            // Selectable.
            control(s, item, time, out);
            // The list waits until the other items are drawn, and its scale is copied along with
            // it because s ends with this pass of the loop.
            if (auto* d = dynamic_cast<const host::Dropdown*>(item.component); d && d->isOpen())
                lists.push_back({s, d});
        }
    }
    // The ring of the control the keys and the pad are on, over whatever its own drawing is.
    if (const host::Selectable* focus = ui.keyFocus())
        for (const host::UiItem& item : items)
            if (item.component == focus) {
                const Vec3 size = item.canvas->size();
                Space s;
                s.sx = size.x > 0 ? outWidth / size.x : 1;
                s.sy = size.y > 0 ? outHeight / size.y : 1;
                focusRing(s, item.rect, out);
                break;
            }
    // Open lists lie over every canvas.
    for (const OpenList& l : lists) openList(l.space, *l.dropdown, out);
    return !full_;
}

void Painter::focusRing(const Space& s, const UiRect& r, FlatMesh& out) {
    // A bright band with a dark rim, so it shows on light and dark plates alike; at least a
    // few output pixels thick whatever the canvas's scale.
    const float band = std::max(4.0f / s.sy, std::min(r.width, r.height) * 0.06f);
    const float rim = std::max(1.5f / s.sy, band * 0.35f);
    // The side strips stop short of the top and bottom ones, so corners are not drawn twice, which
    // would show with a translucent colour.
    auto frame = [&](const UiRect& outer, float t, Color c) {
        rect(s, {outer.x, outer.y, outer.width, t}, c, out);
        rect(s, {outer.x, outer.y + outer.height - t, outer.width, t}, c, out);
        rect(s, {outer.x, outer.y + t, t, outer.height - 2 * t}, c, out);
        rect(s, {outer.x + outer.width - t, outer.y + t, t, outer.height - 2 * t}, c, out);
    };
    const UiRect outer{r.x - band - rim, r.y - band - rim, r.width + 2 * (band + rim),
                       r.height + 2 * (band + rim)};
    frame(outer, rim, kFocusRim);
    frame({outer.x + rim, outer.y + rim, outer.width - 2 * rim, outer.height - 2 * rim}, band, kFocusBand);
}

bool Painter::paintTexts(const std::vector<host::Text3D*>& texts, FlatMesh& out) {
    full_ = false;
    for (const host::Text3D* t : texts) {
        if (t->text.empty() || t->color.a <= 0) continue;
        const Font* font = fonts_.face(t->font, host::FontStyle::Normal);
        if (!font) return true;
        const float size = static_cast<float>(std::max(1, t->fontSize)) * t->characterSize * kText3DUnit;
        // Skips a size of zero and NaN alike; a negative character size passes and mirrors the
        // text.
        if (!(std::fabs(size) > 0)) continue;
        const TextBlock block =
            layoutText(*font, host::utf8::prefix(t->text, kMaxText3DCharacters), {}, size, t->alignment, false);
        // No output scale is known in world space, so glyphs are rasterised at twice the font size
        // within limits: 14 gives 32, 40 gives 80 and 100 gives 128. Changing px alters sharpness
        // only, since k brings each glyph back to the laid out size.
        const int px = std::clamp(t->fontSize * 2, 32, 128);
        const float k = size / static_cast<float>(px);
        const host::Mat4 toWorld = t->object().localToWorld();
        auto at = [&](float x, float y, float u, float v) {
            return vertex(toWorld.transformPoint({x, y, 0}), u, v, t->color);
        };
        for (const PlacedGlyph& g : block.glyphs) {
            if (g.codepoint == ' ' || g.codepoint == '\n' || g.codepoint == '\t') continue;
            const GlyphAtlas::Glyph* a = atlas_.glyph(*font, g.glyph, px);
            // Stops the whole call, as the mesh has to be painted again anyway.
            if (!a) {
                full_ = true;
                return false;
            }
            if (a->width == 0) continue;
            const auto& line = block.lines[static_cast<std::size_t>(g.line)];
            const float x0 = line.x + g.x + static_cast<float>(a->x0) * k;
            const float y1 = g.baseline - static_cast<float>(a->y0) * k;
            const float x1 = x0 + static_cast<float>(a->width) * k, y0 = y1 - static_cast<float>(a->height) * k;
            const FlatVertex q[4] = {at(x0, y0, a->u0, a->v1), at(x1, y0, a->u1, a->v1), at(x1, y1, a->u1, a->v0),
                                     at(x0, y1, a->u0, a->v0)};
            out.quad(q, nullptr);
        }
    }
    return !full_;
}

bool Painter::paintOverlay(const std::vector<std::string>& lines, float outWidth, float outHeight,
                           FlatMesh& out) {
    full_ = false;
    const Font* font = fonts_.face("DejaVuSansMono", host::FontStyle::Normal);
    // With nothing to draw the answer is true, because false would ask for a repaint that could
    // not help.
    if (!font || lines.empty()) return true;
    (void)outWidth;
    // The size follows the output's height with a floor of 14: 1080 lines give 24, while 480 would
    // give 11 and are raised.
    const float size = std::max(14.0f, std::round(outHeight / 45.0f));
    const Space s;  // output pixels
    float width = 0;
    std::vector<TextBlock> blocks;
    const float lineHeight = font->lineHeight(size);
    const float pad = size * 0.5f;
    float top = outHeight - pad;
    for (const auto& line : lines) {
        // Blocks are kept rather than drawn at once: the box needs the widest line first, yet must
        // lie under the text.
        blocks.push_back(layoutText(*font, line, {pad * 2, top - lineHeight, 4096, lineHeight}, size,
                                    host::TextAlignment::MiddleLeft, false));
        width = std::max(width, blocks.back().width());
        top -= lineHeight;
    }
    // The box starts at pad and the text at twice that, so adding two pads to the widest line
    // leaves one pad free on either side. Its top edge is one pad below the output's.
    rect(s, {pad, top - pad * 0.5f, width + pad * 2, outHeight - pad - top + pad * 0.5f},
         Color(0, 0, 0, 0.65f), out);
    for (const auto& b : blocks) text(s, *font, b, Color(0.85f, 1.0f, 0.85f, 1), out);
    return !full_;
}

}  // namespace platform
