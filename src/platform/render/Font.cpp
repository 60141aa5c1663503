/*
 * Reads TrueType files, measures and rasterises their glyphs, and packs the bitmaps into one
 * square texture. FontLibrary::face turns a name and style into candidate file names and loads
 * them through open, which keeps the resulting Font. A caller maps a codepoint to a glyph index
 * once, then passes that index to the metrics and to GlyphAtlas::glyph, which rasterises on first
 * use and copies the result into the texture. Both hand out raw pointers: a Font lives as long as
 * its library, an atlas glyph until the next clear().
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cstdlib>

#include "host/FileRead.h"
#include "host/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace platform {

namespace {
// Larger than any font of a whole script (the biggest CJK faces are some 20 MB).
constexpr std::size_t kMaxFontBytes = 64u * 1024 * 1024;
}  // namespace

// stb_truetype keeps a pointer to the file's bytes instead of copying them, so data must stay
// unchanged and outlive info. Holding both in one heap object keeps that pointer good when
// ownership moves into the Font.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

std::unique_ptr<Font> Font::load(const std::string& path, std::string& error) {
    std::string bytes, why;
    if (host::readRegularFile(path, kMaxFontBytes, bytes, why) != host::FileRead::Read) {
        error = "cannot read " + path + " (" + why + ")";
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->data.assign(bytes.begin(), bytes.end());
    // Index 0 takes the first face of a collection. The empty check comes first because the offset
    // lookup reads the header without knowing the buffer's length.
    const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Font> font(new Font());
    font->path_ = path;
    stbtt_GetFontVMetrics(&face->info, &font->ascent_, &font->descent_, &font->lineGap_);
    font->face_ = std::move(face);
    return font;
}

// Defined here because destroying face_ needs the complete Face type, which the header only
// declares.
Font::~Font() = default;

float Font::scale(float size) const {
    return stbtt_ScaleForMappingEmToPixels(&face_->info, size);
}

// Misses are remembered as 0 too, so an unsupported character is looked up once. The cache changes
// although the method is const, so threads sharing a Font need their own locking.
int Font::glyphIndex(char32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    const int g = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint));
    glyphs_.emplace(codepoint, g);
    return g;
}

float Font::advance(int glyph, float size) const {
    int adv = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, glyph, &adv, &bearing);
    return static_cast<float>(adv) * scale(size);
}

float Font::kerning(int left, int right, float size) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&face_->info, left, right)) * scale(size);
}

// Rows are packed with no padding (the stride is the width), which GlyphAtlas::glyph relies on
// when copying. A box from x0 = 1 to x1 = 9 gives width 8; a blank such as a space gives an empty
// `out`.
void Font::rasterize(int glyph, float pixelSize, std::vector<std::uint8_t>& out, int& width, int& height, int& x0,
                     int& y0) const {
    const float s = scale(pixelSize);
    int x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face_->info, glyph, s, s, &x0, &y0, &x1, &y1);
    width = std::max(0, x1 - x0);
    height = std::max(0, y1 - y0);
    out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    if (width > 0 && height > 0) stbtt_MakeGlyphBitmap(&face_->info, out.data(), width, height, width, s, s, glyph);
}

std::string FontLibrary::defaultFolder() {
    if (const char* env = std::getenv("TRUCKGAME_FONTS"); env && *env) return env;
    return TRUCKGAME_FONT_DIR;  // named by the build beside the package that holds it
}

FontLibrary::FontLibrary(std::string folder) : folder_(std::move(folder)) {}

// A failed load is stored as nullptr as well, so a missing file is not tried on disk again.
const Font* FontLibrary::open(const std::string& file) {
    auto it = loaded_.find(file);
    if (it != loaded_.end()) return it->second.get();
    std::string error;
    auto font = Font::load(folder_ + "/" + file, error);
    return (loaded_[file] = std::move(font)).get();
}

// Style index 1 with "DejaVuSansMono" tries DejaVuSansMono-Bold.ttf, DejaVuSansMono.ttf,
// DejaVuSans-Bold.ttf, then DejaVuSans.ttf. A name already ending in .ttf is tried as it stands,
// without a style suffix. The answer is cached per name and style, even when it is nullptr.
const Font* FontLibrary::face(const std::string& name, host::FontStyle style) {
    const auto key = std::make_pair(name, static_cast<int>(style));
    if (auto it = chosen_.find(key); it != chosen_.end()) return it->second;
    static const char* const kSuffix[] = {"", "-Bold", "-Oblique", "-BoldOblique"};
    const char* suffix = kSuffix[static_cast<int>(style) & 3];
    std::vector<std::string> tries;
    if (!name.empty()) {
        const bool hasExtension = name.size() > 4 && name.compare(name.size() - 4, 4, ".ttf") == 0;
        if (hasExtension) {
            tries.push_back(name);
        } else {
            tries.push_back(name + suffix + ".ttf");
            tries.push_back(name + ".ttf");
        }
    }
    tries.push_back(std::string("DejaVuSans") + suffix + ".ttf");
    tries.push_back("DejaVuSans.ttf");
    const Font* found = nullptr;
    for (const auto& file : tries)
        if ((found = open(file))) break;
    if (!found && !warned_) {
        warned_ = true;
        host::log("renderer: no font in " + folder_ + " (DejaVuSans.ttf is missing): texts are not drawn");
    }
    chosen_[key] = found;
    return found;
}

GlyphAtlas::GlyphAtlas(int size) : size_(std::max(size, 64)) {
    clear();
}

// Pointers from glyph() dangle after this, and texture coordinates taken earlier no longer match;
// a changed generation() tells their holders to lay out again.
void GlyphAtlas::clear() {
    pixels_.assign(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), 0);
    glyphs_.clear();
    // A 4x4 white block in the corner: plain rectangles sample its middle.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pixels_[static_cast<std::size_t>(y * size_ + x)] = 255;
    // Texel 2 is the centre of the 4x4 block, so linear filtering there still blends only white
    // texels. With a size of 1024 this is 2/1024.
    whiteUv_ = 2.0f / static_cast<float>(size_);
    // Packing starts one empty column right of the white block, and the shelf height of 4 puts the
    // next shelf at row 5 or lower.
    shelfX_ = 5;
    shelfY_ = 0;
    shelfHeight_ = 4;
    dirty_ = true;
    ++generation_;
}

// Map nodes do not move on insertion, so returned pointers survive later additions. Blank glyphs
// are cached without taking room, while a nullptr result is not cached, so the same call can
// succeed after clear().
const GlyphAtlas::Glyph* GlyphAtlas::glyph(const Font& font, int glyph, int pixelSize) {
    const auto key = std::make_tuple(&font, glyph, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    Glyph g;
    int w = 0, h = 0;
    font.rasterize(glyph, static_cast<float>(pixelSize), scratch_, w, h, g.x0, g.y0);
    g.width = w;
    g.height = h;
    if (w > 0 && h > 0) {
        // A glyph this large cannot fit even an empty atlas, so clearing and retrying gives
        // nullptr again.
        if (w + 1 > size_ || h + 1 > size_) return nullptr;
        // The extra texel is a gap that keeps filtering from picking up a neighbour. In a 1024
        // atlas with shelfX_ at 1000, a glyph 30 wide needs 1031 and opens a new shelf below the
        // tallest glyph of this one.
        if (shelfX_ + w + 1 > size_) {
            shelfY_ += shelfHeight_ + 1;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h + 1 > size_) return nullptr;
        for (int y = 0; y < h; ++y)
            std::copy_n(scratch_.begin() + static_cast<std::ptrdiff_t>(y * w), w,
                        pixels_.begin() + static_cast<std::ptrdiff_t>((shelfY_ + y) * size_ + shelfX_));
        const float inv = 1.0f / static_cast<float>(size_);
        g.u0 = static_cast<float>(shelfX_) * inv;
        g.v0 = static_cast<float>(shelfY_) * inv;
        g.u1 = static_cast<float>(shelfX_ + w) * inv;
        g.v1 = static_cast<float>(shelfY_ + h) * inv;
        shelfX_ += w + 1;
        shelfHeight_ = std::max(shelfHeight_, h);
        dirty_ = true;
    }
    return &(glyphs_[key] = g);
}

}  // namespace platform
