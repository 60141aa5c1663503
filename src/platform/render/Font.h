#pragma once
// TrueType faces (read with stb_truetype), the faces a scene's texts ask for by name and
// style, and the glyph atlas that keeps rasterised glyphs for drawing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "host/ui/Label.h"

namespace platform {

class Font {
public:
    // nullptr, with the reason, when the file cannot be read or is no font.
    static std::unique_ptr<Font> load(const std::string& path, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }

    // Metrics for an em of `size` (any unit: canvas units, pixels, metres).
    float scale(float size) const;
    float ascent(float size) const { return static_cast<float>(ascent_) * scale(size); }
    float descent(float size) const { return static_cast<float>(descent_) * scale(size); }  // below 0
    float lineHeight(float size) const {
        return static_cast<float>(ascent_ - descent_ + lineGap_) * scale(size);
    }

    int glyphIndex(char32_t codepoint) const;  // 0 (the missing-glyph box) when the face has none
    float advance(int glyph, float size) const;
    float kerning(int left, int right, float size) const;

    // The glyph's coverage bitmap at `pixelSize` em pixels, one byte a pixel, top row first;
    // (x0, y0) is its top-left corner from the pen on the baseline, y growing downward.
    void rasterize(int glyph, float pixelSize, std::vector<std::uint8_t>& out, int& width, int& height, int& x0,
                   int& y0) const;

private:
    struct Face;
    Font() = default;
    std::string path_;
    std::unique_ptr<Face> face_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable std::unordered_map<char32_t, int> glyphs_;
};

// Faces by name and style from one folder of .ttf files (DejaVu by default).
class FontLibrary {
public:
    // TRUCKGAME_FONTS, else the system's DejaVu folder.
    static std::string defaultFolder();

    explicit FontLibrary(std::string folder = defaultFolder());

    // The named face ("DejaVuSansMono", or a file name) in that style when its file exists,
    // otherwise DejaVu Sans in that style, otherwise any face that loads; nullptr (said once
    // in the log) when no face loads at all.
    const Font* face(const std::string& name, host::FontStyle style);

private:
    const Font* open(const std::string& file);

    std::string folder_;
    std::map<std::string, std::unique_ptr<Font>> loaded_;  // by file; nullptr when it failed
    std::map<std::pair<std::string, int>, const Font*> chosen_;
    bool warned_ = false;
};

// Rasterised glyphs packed into one coverage texture (one byte a texel). Glyphs are added on
// first use; when the atlas is full the caller clears it and lays out again.
class GlyphAtlas {
public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates of the bitmap's top-left and bottom-right
        int width = 0, height = 0;             // bitmap size in pixels (0 for blanks)
        int x0 = 0, y0 = 0;                     // top-left from the pen, y downward
    };

    explicit GlyphAtlas(int size = 1024);

    // nullptr when the atlas has no room left for it.
    const Glyph* glyph(const Font& font, int glyph, int pixelSize);
    void clear();

    int size() const { return size_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // A fully covered texel, for drawing plain rectangles from the same texture.
    float whiteU() const { return whiteUv_; }
    float whiteV() const { return whiteUv_; }
    // Set when texels changed since the last call.
    bool takeDirty() {
        const bool d = dirty_;
        dirty_ = false;
        return d;
    }
    unsigned generation() const { return generation_; }  // counts clears
    std::size_t glyphCount() const { return glyphs_.size(); }

private:
    int size_;
    std::vector<std::uint8_t> pixels_;
    std::map<std::tuple<const Font*, int, int>, Glyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    float whiteUv_ = 0;
    bool dirty_ = true;
    unsigned generation_ = 0;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace platform
