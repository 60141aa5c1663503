#include "game/Pictures.h"

#include <cmath>
#include <memory>
#include <string>

#include "host/render/Texture.h"

namespace game {

namespace {

struct Rgb {
    float r, g, b;
};

// A round face on a coloured tile: skin, hair (or a cap) and a shirt, one set of colours per avatar.
std::shared_ptr<host::Texture> avatar(int index, Rgb background, Rgb skin, Rgb hair, Rgb shirt) {
    constexpr int kSize = 128;
    auto t = std::make_shared<host::Texture>("avatar" + std::to_string(index), kSize, kSize);
    t->pixels.resize(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // y counts up from the bottom row.
            const float fx = (static_cast<float>(x) + 0.5f) / kSize - 0.5f;
            const float fy = (static_cast<float>(y) + 0.5f) / kSize - 0.5f;
            Rgb c = background;
            const float head = std::hypot(fx, fy - 0.08f);
            const float body = std::hypot(fx * 0.8f, fy + 0.5f);
            if (body < 0.36f) c = shirt;
            if (head < 0.22f) c = fy > 0.16f ? hair : skin;
            // Eyes.
            if (std::hypot(std::fabs(fx) - 0.08f, fy - 0.1f) < 0.025f) c = {0.1f, 0.1f, 0.12f};
            unsigned char* p =
                &t->pixels[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4];
            p[0] = static_cast<unsigned char>(c.r * 255);
            p[1] = static_cast<unsigned char>(c.g * 255);
            p[2] = static_cast<unsigned char>(c.b * 255);
            p[3] = 255;
        }
    return t;
}

// How much of a pixel lies inside an edge `d` pixels away (negative: inside), for soft edges.
float cover(float d) {
    return std::fmin(1.0f, std::fmax(0.0f, 0.5f - d));
}

// A steering wheel seen from the driver's seat: a dark round rim with a grip texture, three
// spokes (left, right, down) to a hub, and a yellow mark at the top of the rim so a turn is
// easy to see. Outside the rim it is clear.
std::shared_ptr<host::Texture> steeringWheel() {
    constexpr int kSize = 256;
    constexpr float kHalf = kSize * 0.5f;
    auto t = std::make_shared<host::Texture>("steeringwheel", kSize, kSize);
    t->pixels.resize(static_cast<std::size_t>(kSize) * kSize * 4);
    const float outer = kHalf - 2, inner = kHalf * 0.74f, hub = kHalf * 0.24f, spoke = kHalf * 0.09f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float fx = static_cast<float>(x) + 0.5f - kHalf;
            const float fy = static_cast<float>(y) + 0.5f - kHalf;  // up, as rows count from the bottom
            const float r = std::hypot(fx, fy);
            const float rim = cover(std::fmax(r - outer, inner - r));
            // Spokes: the horizontal bar and the one going down, from the hub to the rim.
            const float across = cover(std::fabs(fy) - spoke) * cover(r - inner - 2);
            const float down = fy < 0 ? cover(std::fabs(fx) - spoke) * cover(r - inner - 2) : 0.0f;
            const float centre = cover(r - hub);
            const float body = std::fmax(std::fmax(rim, centre), std::fmax(across, down));
            Rgb c{0.16f, 0.17f, 0.19f};
            if (rim > 0) {
                // Grip: a lighter band round the middle of the rim, the mark at the top.
                const float mid = 1.0f - std::fabs(r - (outer + inner) * 0.5f) / ((outer - inner) * 0.5f);
                const float shade = 0.16f + 0.12f * std::fmax(0.0f, mid);
                c = {shade, shade + 0.01f, shade + 0.03f};
                if (fy > 0 && std::fabs(fx) < kHalf * 0.09f) c = {0.98f, 0.78f, 0.12f};
            } else if (centre > 0) {
                c = r < hub * 0.55f ? Rgb{0.75f, 0.77f, 0.8f} : Rgb{0.28f, 0.3f, 0.33f};
            } else {
                c = {0.38f, 0.4f, 0.44f};
            }
            unsigned char* p =
                &t->pixels[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4];
            p[0] = static_cast<unsigned char>(c.r * 255);
            p[1] = static_cast<unsigned char>(c.g * 255);
            p[2] = static_cast<unsigned char>(c.b * 255);
            p[3] = static_cast<unsigned char>(body * 255);
        }
    return t;
}


// A white arrow pointing up on a clear ground (the HUD tints and turns it): a triangle head
// over a shaft, with soft edges.
std::shared_ptr<host::Texture> arrow() {
    constexpr int kSize = 128;
    constexpr float kHalf = kSize * 0.5f;
    auto t = std::make_shared<host::Texture>("arrow", kSize, kSize);
    t->pixels.resize(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float fx = std::fabs(static_cast<float>(x) + 0.5f - kHalf);
            const float fy = static_cast<float>(y) + 0.5f;  // up, as rows count from the bottom
            // Head: from the tip at the top down to its base at 55 % of the height.
            const float top = kSize - 6.0f, base = kSize * 0.55f, wide = kHalf - 8;
            float head = 0;
            if (fy > base - 1 && fy < top + 1) {
                const float halfWidth = wide * (top - fy) / (top - base);
                head = cover(fx - halfWidth) * cover(base - fy) * cover(fy - top);
            }
            const float shaft = cover(fx - kHalf * 0.28f) * cover(8 - fy) * cover(fy - base - 1);
            const float a = std::fmax(head, shaft);
            unsigned char* p =
                &t->pixels[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(a * 255);
        }
    return t;
}

}  // namespace

void addPictures(host::Assets& assets) {
    const Rgb skins[kAvatarCount] = {
        {0.96f, 0.8f, 0.66f}, {0.78f, 0.57f, 0.42f}, {0.55f, 0.38f, 0.26f}, {0.93f, 0.74f, 0.6f}};
    const Rgb hair[kAvatarCount] = {
        {0.25f, 0.15f, 0.08f}, {0.08f, 0.08f, 0.08f}, {0.9f, 0.5f, 0.1f}, {0.85f, 0.75f, 0.3f}};
    const Rgb shirts[kAvatarCount] = {
        {0.8f, 0.15f, 0.1f}, {0.15f, 0.35f, 0.8f}, {0.2f, 0.6f, 0.25f}, {0.95f, 0.75f, 0.1f}};
    const Rgb backgrounds[kAvatarCount] = {
        {0.55f, 0.75f, 0.9f}, {0.9f, 0.8f, 0.55f}, {0.7f, 0.6f, 0.85f}, {0.6f, 0.85f, 0.7f}};
    for (int k = 0; k < kAvatarCount; ++k)
        host::addTexture(assets, avatar(k, backgrounds[k], skins[k], hair[k], shirts[k]));
    host::addTexture(assets, steeringWheel());
    host::addTexture(assets, arrow());
}

}  // namespace game
