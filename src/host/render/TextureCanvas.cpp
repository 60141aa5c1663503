/*
 * Paints straight into the RGBA8 bytes of a texture it holds until take() hands it over. Fills,
 * rectangles and grain all write through set(), which wraps coordinates and clamps colours, so
 * callers may run past an edge or over full brightness. Grain scales what is already there, so it
 * belongs after the flat colours. Since take() empties the canvas, it has to come last.
 */
#include "host/render/TextureCanvas.h"

#include <algorithm>
#include <cmath>

#include "host/Math.h"

namespace host {

namespace {

// Clamping first keeps the cast in range; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
}

// Unsigned overflow wraps by definition, so equal inputs repeat exactly. Keeping 24 bits lets a
// float hold the value without rounding, and the result stays below 1.
float hash01(unsigned x, unsigned y, unsigned seed) {
    unsigned h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// The % operator keeps the sign of i, hence the second step: -1 with n = 8 gives -1, then 7. n
// must be positive, which the constructor's minimum size of 1 ensures.
int wrapIndex(int i, int n) {
    return ((i % n) + n) % n;
}

}  // namespace

TextureCanvas::TextureCanvas(std::string name, int width, int height)
    : texture_(std::make_shared<Texture>(std::move(name), std::max(width, 1), std::max(height, 1))) {
    // Every byte starts at 255, so an unpainted canvas is opaque white.
    texture_->pixels.assign(
        static_cast<std::size_t>(texture_->width) * static_cast<std::size_t>(texture_->height) * 4, 255);
}

void TextureCanvas::set(int x, int y, Color c) {
    const int w = texture_->width, h = texture_->height;
    const std::size_t i = (static_cast<std::size_t>(wrapIndex(y, h)) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(wrapIndex(x, w))) *
                          4;
    texture_->pixels[i] = toByte(c.r);
    texture_->pixels[i + 1] = toByte(c.g);
    texture_->pixels[i + 2] = toByte(c.b);
    texture_->pixels[i + 3] = toByte(c.a);
}

Color TextureCanvas::at(int x, int y) const {
    const int w = texture_->width, h = texture_->height;
    const std::size_t i = (static_cast<std::size_t>(wrapIndex(y, h)) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(wrapIndex(x, w))) *
                          4;
    const auto& p = texture_->pixels;
    return {p[i] / 255.0f, p[i + 1] / 255.0f, p[i + 2] / 255.0f, p[i + 3] / 255.0f};
}

void TextureCanvas::fill(Color color) {
    for (int y = 0; y < texture_->height; ++y)
        for (int x = 0; x < texture_->width; ++x) set(x, y, color);
}

// On a width of 8, u from 0.25 to 0.5 covers texels 2 and 3. Rectangles sharing an edge neither
// overlap nor leave a gap, and a reversed range paints nothing.
void TextureCanvas::rect(float u0, float v0, float u1, float v1, Color color) {
    const float w = static_cast<float>(texture_->width), h = static_cast<float>(texture_->height);
    // Texel x is covered when its centre (x + 0.5) / w lies in [u0, u1).
    const int x0 = static_cast<int>(std::ceil(u0 * w - 0.5f)),
              x1 = static_cast<int>(std::ceil(u1 * w - 0.5f));
    const int y0 = static_cast<int>(std::ceil(v0 * h - 0.5f)),
              y1 = static_cast<int>(std::ceil(v1 * h - 0.5f));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) set(x, y, color);
}

void TextureCanvas::grain(float amount, unsigned seed, int cell) {
    const int c = std::max(cell, 1);
    const int w = texture_->width, h = texture_->height;
    // Cells wrap with the texture so the grain tiles without a seam.
    const int cw = std::max(1, w / c), ch = std::max(1, h / c);
    const auto corner = [&](int x, int y) {
        return hash01(static_cast<unsigned>(wrapIndex(x, cw)), static_cast<unsigned>(wrapIndex(y, ch)), seed);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Smooth between the cell corners, so coarse grain is blotches rather than squares.
            const float fx = static_cast<float>(x) / static_cast<float>(c), fy = static_cast<float>(y) / static_cast<float>(c);
            const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
            float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
            // Flattens the blend at both ends so neighbouring cells meet without a crease.
            tx = tx * tx * (3 - 2 * tx);
            ty = ty * ty * (3 - 2 * ty);
            const float top = lerp(corner(x0, y0), corner(x0 + 1, y0), tx);
            const float bottom = lerp(corner(x0, y0 + 1), corner(x0 + 1, y0 + 1), tx);
            // Maps the blended 0..1 noise to 1 - amount .. 1 + amount: noise 0.75 with amount 0.2
            // gives 1.1. Alpha is left alone below.
            const float k = 1 + amount * (2 * lerp(top, bottom, ty) - 1);
            Color p = at(x, y);
            set(x, y, {p.r * k, p.g * k, p.b * k, p.a});
        }
}

}  // namespace host
