#pragma once
// Paints textures at start-up instead of loading pictures: flat fills, rectangles placed in
// texture coordinates (0..1 across, 0..1 up) and a repeatable grain, into an RGBA8 texture.
#include <memory>
#include <string>

#include "host/Color.h"
#include "host/render/Texture.h"

namespace host {

class TextureCanvas {
public:
    TextureCanvas(std::string name, int width, int height);

    int width() const { return texture_->width; }
    int height() const { return texture_->height; }

    void fill(Color color);
    // The texels whose centres fall in [u0, u1) x [v0, v1); u and v wrap, so a rectangle
    // may run over an edge and come back on the other side.
    void rect(float u0, float v0, float u1, float v1, Color color);
    // Multiplies every texel by 1 +- amount, from a hash of its place and `seed`; cells of
    // `cell` texels share one value (coarse blotches for grass, fine grain for asphalt).
    void grain(float amount, unsigned seed, int cell = 1);
    Color at(int x, int y) const;
    void set(int x, int y, Color color);

    // The finished texture; the canvas is empty afterwards.
    std::shared_ptr<Texture> take() { return std::move(texture_); }

private:
    std::shared_ptr<Texture> texture_;
};

}  // namespace host
