/*
 * Paints three 128-pixel pictures from formulas and wraps two looks in materials, all added to the
 * given asset store. Each painter maps a (u, v) point to a colour, and one shared routine samples
 * it per pixel and packs it into bytes. The water picture has to be added before the water
 * material, which takes the pointer that call returns.
 */
#include "decor/DecorAssets.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "host/render/Material.h"
#include "host/render/Texture.h"

namespace game {

namespace {

constexpr float kTau = 6.2831853f;

struct Rgba {
    float r, g, b, a;
};

unsigned char byte(float v) {
    return static_cast<unsigned char>(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f + 0.5f);
}

// A square picture from a function of (u, v) in [0, 1), rows from the bottom.
std::shared_ptr<host::Texture> picture(const char* name, int size,
                                       const std::function<Rgba(float, float)>& at) {
    auto t = std::make_shared<host::Texture>(name, size, size);
    t->pixels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, so a 128-pixel picture starts at u = 0.5/128 and stays
            // symmetric about the middle.
            const Rgba c = at((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                              (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
            unsigned char* p = &t->pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                           static_cast<std::size_t>(x)) *
                                          4];
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = byte(c.a);
        }
    return t;
}

// Ripples made of whole waves across the tile, so the picture repeats without a seam as the
// water scrolls.
Rgba water(float u, float v) {
    // The four amplitudes add up to 0.5, which keeps w within 0 to 1. The factors of u and v must
    // stay whole numbers or the tile edges no longer meet.
    const float w = 0.5f + 0.18f * std::sin(kTau * (3 * u + 2 * v)) +
                    0.14f * std::sin(kTau * (5 * v - 2 * u)) + 0.1f * std::sin(kTau * (7 * u + 5 * v)) +
                    0.08f * std::sin(kTau * (4 * u - 6 * v));
    const float crest = std::fmax(0.0f, w - 0.78f) * 3.0f;  // bright glints on the crests
    return {0.55f + 0.35f * w + crest, 0.75f + 0.2f * w + crest, 0.9f + 0.1f * w + crest, 1};
}

Rgba glow(float u, float v) {
    // r is 0 at the centre, 1 at the middle of each edge and about 1.41 in the corners. There 1 -
    // r is negative, and the fmax below keeps pow from returning NaN.
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    const float a = std::pow(std::fmax(0.0f, 1 - r), 2.2f);
    return {1, 0.97f, 0.88f, a};
}

Rgba ring(float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    // The band peaks at r = 0.82 and reaches zero at 0.70 and 0.94, inside the picture's edge;
    // squaring it softens both sides.
    const float band = std::fmax(0.0f, 1 - std::fabs(r - 0.82f) / 0.12f);
    const float inner = 0.18f * std::fmax(0.0f, 1 - r);
    return {1, 1, 1, std::fmin(1.0f, band * band + inner)};
}

}  // namespace

void addDecorAssets(host::Assets& assets) {
    host::Texture* waterPicture = host::addTexture(assets, picture("water", 128, water));
    host::addTexture(assets, picture("flare-glow", 128, glow));
    host::addTexture(assets, picture("flare-ring", 128, ring));

    auto w = std::make_shared<host::Material>("water", host::Color{0.35f, 0.6f, 0.8f, 1});
    w->setMainTexture(waterPicture);
    // Ripples a few metres across whatever the size of the pool.
    w->setFloat("_TileU", 3);
    w->setFloat("_TileV", 3);
    host::addMaterial(assets, w);

    // LightShafts beams that copy this material overwrite its colour and emission with their own
    // fields; at that component's defaults the result is nearly the same.
    auto shaft = std::make_shared<host::Material>("light-shaft", host::Color{1.0f, 0.93f, 0.75f, 0.16f});
    shaft->enableKeyword("_EMISSION");
    shaft->setColor("_EmissionColor", {0.6f, 0.56f, 0.45f, 1});
    host::addMaterial(assets, shaft);
}

}  // namespace game
