/*
 * Registers the garage's named materials: the paints, a table of flat colours for parts, plates
 * and stickers, and a lamp. Each of them goes through material, which creates it and returns it,
 * so that lamp can set a further property on the result.
 */
#include "garage/GarageLooks.h"

#include <memory>

#include "host/render/Material.h"

namespace game {

namespace {
host::Material* material(host::Assets& assets, const char* name, host::Color color) {
    return host::addMaterial(assets, std::make_shared<host::Material>(name, color));
}
// One argument feeds both the base and the emission colour, so a lamp cannot be given a glow that
// differs from its own tint.
void lamp(host::Assets& assets, const char* name, host::Color color) {
    material(assets, name, color)->setColor("_EmissionColor", color);
}
}  // namespace

void addGarageMaterials(host::Assets& assets) {
    // Shared by every copy of a vehicle: painting one paints them all, as the palette means.
    material(assets, "paint-bir", {0.78f, 0.12f, 0.1f});
    // Starting colours only: ColorPicker::SetColor overwrites the colour of whichever materials
    // its fields hold.
    material(assets, "paint-renk", {0.92f, 0.92f, 0.9f});
    material(assets, "paint-tir", {0.95f, 0.75f, 0.1f});
    material(assets, "paint-volvo", {0.85f, 0.85f, 0.82f});
    material(assets, "paint-iki", {0.95f, 0.7f, 0.08f});
    material(assets, "paint-mini", {0.25f, 0.25f, 0.27f});

    // A look that is just a name and a colour needs no more than a row here; one with a further
    // property needs its own call, as the lamp has.
    const struct {
        const char* name;
        host::Color color;
    } parts[] = {
        {"part-black", {0.07f, 0.07f, 0.08f}},    {"part-chrome", {0.86f, 0.88f, 0.92f}},
        {"part-silver", {0.66f, 0.68f, 0.7f}},    {"part-brass", {0.78f, 0.6f, 0.22f}},
        {"part-gold", {0.95f, 0.76f, 0.2f}},      {"part-bronze", {0.62f, 0.4f, 0.2f}},
        {"part-red", {0.85f, 0.1f, 0.1f}},        {"part-white", {0.95f, 0.95f, 0.95f}},
        {"part-blue", {0.12f, 0.3f, 0.85f}},      {"part-green", {0.1f, 0.6f, 0.2f}},
        {"part-orange", {1.0f, 0.5f, 0.08f}},     {"part-purple", {0.5f, 0.18f, 0.7f}},
        {"part-brown", {0.45f, 0.3f, 0.18f}},     {"plate-white", {0.97f, 0.97f, 0.95f}},
        {"sticker-flame", {1.0f, 0.35f, 0.05f}},  {"sticker-yellow", {1.0f, 0.85f, 0.1f}},
        {"sticker-blue", {0.1f, 0.25f, 0.8f}},    {"sticker-white", {1, 1, 1}},
        {"sticker-black", {0.05f, 0.05f, 0.05f}}, {"sticker-grey", {0.5f, 0.5f, 0.52f}},
    };
    for (const auto& p : parts) material(assets, p.name, p.color);
    lamp(assets, "lamp-white", {1.0f, 0.97f, 0.85f});
}

}  // namespace game
