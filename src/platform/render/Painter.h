#pragma once
// Turns the UI, the 3D texts and the debug overlay into flat textured triangles for the
// renderer: pictures, panels, glyphs and the default looks of the controls (plates for
// buttons without a picture, check boxes, slider tracks, the open dropdown list, the caret).
#include <cstdint>
#include <string>
#include <vector>

#include "host/Assets.h"
#include "host/Color.h"
#include "host/Math.h"
#include "host/ui/UiSystem.h"
#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"

namespace host {
class Texture;
class Text3D;
}  // namespace host

namespace platform {

struct FlatVertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
};

// Triangles in drawing order, cut into runs that sample one texture each.
struct FlatMesh {
    struct Batch {
        const host::Texture* texture = nullptr;  // nullptr: the glyph atlas
        std::size_t first = 0, count = 0;       // vertices
    };
    std::vector<FlatVertex> vertices;
    std::vector<Batch> batches;

    void clear() {
        vertices.clear();
        batches.clear();
    }
    void triangle(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c, const host::Texture* texture);
    // Corners bottom-left, bottom-right, top-right, top-left.
    void quad(const FlatVertex corners[4], const host::Texture* texture);
};

class Painter {
public:
    Painter(FontLibrary& fonts, GlyphAtlas& atlas) : fonts_(fonts), atlas_(atlas) {}

    // Every canvas of the UI onto an output of outWidth x outHeight pixels (origin bottom
    // left). `assets` gives the pictures images name; `time` makes the caret blink. False
    // when the glyph atlas ran full on the way (clear it and paint again).
    bool paintUi(const host::UiSystem& ui, const host::Assets* assets, float outWidth, float outHeight,
                 float time, FlatMesh& out);

    // The 3D texts of the scene, in world space.
    bool paintTexts(const std::vector<host::Text3D*>& texts, FlatMesh& out);

    // Lines of text in a dark box at the top-left corner of the output.
    bool paintOverlay(const std::vector<std::string>& lines, float outWidth, float outHeight, FlatMesh& out);

    // World metres per font size unit of 3D text at character size 1.
    static constexpr float kText3DUnit = 0.1f;
    // A 3D text sits on a plate or a sign: beyond this many characters nothing more can be
    // read, and laying out a megabyte of typed text every frame would stall the game.
    static constexpr std::size_t kMaxText3DCharacters = 1024;

private:
    struct Space;  // canvas units to output pixels

    void rect(const Space& s, const host::UiRect& r, host::Color c, FlatMesh& out);
    void image(const Space& s, const host::UiItem& item, const host::Assets* assets, host::Color tint,
               FlatMesh& out);
    void label(const Space& s, const host::UiItem& item, host::Color tint, FlatMesh& out);
    void control(const Space& s, const host::UiItem& item, float time, FlatMesh& out);
    void openList(const Space& s, const host::Dropdown& d, FlatMesh& out);
    void focusRing(const Space& s, const host::UiRect& r, FlatMesh& out);
    void caret(const Space& s, const host::InputField& f, const host::UiRect& r, float time, FlatMesh& out);
    void text(const Space& s, const Font& font, const TextBlock& block, host::Color color, FlatMesh& out);

    FontLibrary& fonts_;
    GlyphAtlas& atlas_;
    bool full_ = false;
};

}  // namespace platform
