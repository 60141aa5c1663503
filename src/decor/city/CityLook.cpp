/*
 * Paints small repeating textures in code and wraps them, along with plain colours, in named
 * materials added to the assets. addCityLook drives it: a painter returns its texture already
 * added, and material then takes that texture with a tile size. Painters work in fractions of one
 * repeat, and later shapes cover earlier ones, so the order of drawing calls is part of the
 * picture. The tile sizes turn those fractions into metres.
 */
#include "decor/city/CityLook.h"

#include <memory>

#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/TextureCanvas.h"

namespace game {

namespace {

using host::Color;
using host::TextureCanvas;

// The carriageway: u runs along the road (one repeat is kRoadRepeat metres), v across
// its 8 m from the left kerb. A dashed centre line and solid edge lines.
constexpr float kRoadRepeat = 12, kRoadWidth = 8;

// Metres across are divided by kRoadWidth and metres along by kRoadRepeat, so markings keep their
// real size while the material tiles by the same two constants. A larger kRoadRepeat keeps the 4 m
// dash but widens the gap.
host::Texture* road(host::Assets& assets) {
    TextureCanvas c("city-road", 512, 256);
    c.fill({0.36f, 0.36f, 0.38f});
    c.grain(0.09f, 11);
    c.grain(0.05f, 12, 6);
    const Color paint{0.95f, 0.95f, 0.92f};
    const float line = 0.15f / kRoadWidth;
    // Edge lines 0.3 m in from the kerbs.
    c.rect(0, 0.3f / kRoadWidth, 1, 0.3f / kRoadWidth + line, paint);
    c.rect(0, 1 - 0.3f / kRoadWidth - line, 1, 1 - 0.3f / kRoadWidth, paint);
    // 4 m dashes with 8 m gaps on the centre line.
    c.rect(0, 0.5f - line * 0.5f, 4 / kRoadRepeat, 0.5f + line * 0.5f, paint);
    // Darker wheel tracks down each lane.
    const Color track{0.335f, 0.335f, 0.355f};
    // Centres in metres from the left kerb: 1.3 and 2.7 sit evenly about the left lane's middle at
    // 2, 5.3 and 6.7 about the right lane's at 6. The inner tracks stop at 3.05 and start at 4.95,
    // clear of the centre line.
    for (float x : {1.3f, 2.7f, 5.3f, 6.7f})
        c.rect(0, (x - 0.35f) / kRoadWidth, 1, (x + 0.35f) / kRoadWidth, track);
    // Comes after the paint so that the lines and wheel tracks are roughened too.
    c.grain(0.05f, 13);
    return host::addTexture(assets, c.take());
}

host::Texture* asphalt(host::Assets& assets) {
    TextureCanvas c("city-asphalt", 256, 256);
    c.fill({0.36f, 0.36f, 0.38f});
    c.grain(0.09f, 21);
    c.grain(0.05f, 22, 8);
    return host::addTexture(assets, c.take());
}

// Square slabs, two by two in one repeat.
host::Texture* paving(host::Assets& assets) {
    TextureCanvas c("city-paving", 128, 128);
    c.fill({0.78f, 0.76f, 0.72f});
    c.grain(0.04f, 31);
    const Color joint{0.6f, 0.58f, 0.55f};
    // Joints are drawn on the low edge of a slab; the far edge of the last one is closed by the
    // next repeat. At the 1.2 m tile the slabs are 0.6 m and the joints 2.4 cm.
    for (float k : {0.0f, 0.5f}) {
        c.rect(k, 0, k + 0.02f, 1, joint);
        c.rect(0, k, 1, k + 0.02f, joint);
    }
    c.grain(0.03f, 32, 32);
    return host::addTexture(assets, c.take());
}

host::Texture* grass(host::Assets& assets) {
    TextureCanvas c("city-grass", 256, 256);
    c.fill({0.42f, 0.56f, 0.3f});
    c.grain(0.14f, 41, 32);
    c.grain(0.08f, 42, 4);
    c.grain(0.07f, 43);
    return host::addTexture(assets, c.take());
}

// One bay of a façade (3 m wide, one floor high): a wall colour the material tints, a
// window with its frame and sill. `style` 0 plain render, 1 office glass, 2 brick, 3 shops.
host::Texture* facade(host::Assets& assets, int style) {
    TextureCanvas c("city-facade-" + std::to_string(style), 128, 128);
    const Color glass{0.28f, 0.4f, 0.52f}, glassLight{0.48f, 0.6f, 0.7f}, frame{0.95f, 0.95f, 0.93f};
    switch (style) {
        case 1:
            c.fill({0.75f, 0.78f, 0.8f});
            c.rect(0, 0.18f, 1, 0.95f, glass);
            c.rect(0, 0.6f, 1, 0.95f, glassLight);
            for (float x : {0.0f, 0.5f}) c.rect(x, 0.18f, x + 0.03f, 0.95f, {0.6f, 0.62f, 0.65f});
            break;
        case 2:
            c.fill({0.66f, 0.36f, 0.28f});
            for (int row = 0; row < 16; ++row) {
                // Odd courses shift by 0.125, half of a 0.25 brick, for a running bond. Their last
                // joint starts at 0.125 + 0.75 = 0.875, still inside the canvas.
                const float v = row / 16.0f, shift = (row % 2) * 0.125f;
                c.rect(0, v, 1, v + 0.012f, {0.8f, 0.76f, 0.7f});
                for (int b = 0; b < 4; ++b)
                    c.rect(shift + b * 0.25f, v, shift + b * 0.25f + 0.012f, v + 1 / 16.0f,
                           {0.8f, 0.76f, 0.7f});
            }
            // Grain goes on before the window, so it roughens the brick and leaves the frame and
            // glass smooth.
            c.grain(0.08f, 52, 4);
            // The frame is a full rectangle; the glass drawn over it is inset by 0.03 on all
            // sides, and what stays uncovered is the visible border. The lighter upper pane and
            // the centre bar must follow the glass.
            c.rect(0.28f, 0.22f, 0.72f, 0.85f, frame);
            c.rect(0.31f, 0.25f, 0.69f, 0.82f, glass);
            c.rect(0.31f, 0.55f, 0.69f, 0.82f, glassLight);
            c.rect(0.49f, 0.25f, 0.51f, 0.82f, frame);
            c.rect(0.25f, 0.19f, 0.75f, 0.23f, {0.85f, 0.85f, 0.82f});
            break;
        case 3:
            c.fill({0.92f, 0.9f, 0.86f});
            c.rect(0.06f, 0.08f, 0.94f, 0.78f, {0.2f, 0.28f, 0.34f});
            c.rect(0.06f, 0.45f, 0.94f, 0.78f, {0.4f, 0.5f, 0.58f});
            // v runs up from the floor, so this band is the sign above the shop window, from 2.4 m
            // to 3 m on a 3 m storey.
            c.rect(0, 0.8f, 1, 1, {0.85f, 0.3f, 0.25f});
            c.rect(0, 0.86f, 1, 0.88f, {0.95f, 0.95f, 0.9f});
            break;
        // Style 0 and any number without its own case end up here, while the texture name still
        // carries the number passed in.
        default:
            c.fill({0.93f, 0.9f, 0.84f});
            c.grain(0.03f, 51, 2);
            c.rect(0.24f, 0.22f, 0.76f, 0.84f, frame);
            c.rect(0.27f, 0.25f, 0.73f, 0.81f, glass);
            c.rect(0.27f, 0.56f, 0.73f, 0.81f, glassLight);
            c.rect(0.49f, 0.25f, 0.51f, 0.81f, frame);
            c.rect(0.21f, 0.18f, 0.79f, 0.23f, {0.8f, 0.78f, 0.74f});
            break;
    }
    return host::addTexture(assets, c.take());
}

// A workshop wall, one 2 m panel wide and 10 m high: a dark dado, a yellow safety band,
// then ribbed cladding.
host::Texture* workshopWall(host::Assets& assets) {
    TextureCanvas c("city-workshop-wall", 64, 256);
    c.fill({0.8f, 0.82f, 0.84f});
    for (int rib = 0; rib < 4; ++rib) c.rect(rib * 0.25f, 0, rib * 0.25f + 0.05f, 1, {0.68f, 0.7f, 0.73f});
    // Painted after the ribs to cover them at the foot of the wall: 0.12 of 10 m gives a 1.2 m
    // dado, and the yellow band above it is 0.2 m high.
    c.rect(0, 0, 1, 0.12f, {0.3f, 0.36f, 0.44f});
    c.rect(0, 0.12f, 1, 0.14f, {0.95f, 0.75f, 0.1f});
    c.rect(0, 0.9f, 1, 0.92f, {0.6f, 0.62f, 0.65f});
    c.grain(0.03f, 61, 8);
    return host::addTexture(assets, c.take());
}

// A roller door: horizontal slats, one repeat 1 m by 1 m.
host::Texture* rollerDoor(host::Assets& assets) {
    TextureCanvas c("city-roller-door", 32, 64);
    c.fill({0.7f, 0.72f, 0.74f});
    for (int slat = 0; slat < 5; ++slat) c.rect(0, slat * 0.2f, 1, slat * 0.2f + 0.04f, {0.52f, 0.54f, 0.57f});
    return host::addTexture(assets, c.take());
}

// A lamp or a lit sign: most of its colour is its own light, so it reads the same in sun
// and shade without washing out to white.
void glow(host::Assets& assets, const char* name, Color color) {
    // The reflected share is 0.35 and the emitted one 0.75, so a channel of 1 still gives 0.75
    // with no light falling on it.
    host::Material* m = material(assets, name, {color.r * 0.35f, color.g * 0.35f, color.b * 0.35f});
    m->enableKeyword("_EMISSION");
    m->setColor("_EmissionColor", {color.r * 0.75f, color.g * 0.75f, color.b * 0.75f});
}

}  // namespace

host::Material* material(host::Assets& assets, const char* name, Color color, host::Texture* texture,
                         float tileU, float tileV) {
    auto m = std::make_shared<host::Material>(name, color);
    if (texture) m->setMainTexture(texture);
    // A size of zero or less leaves the property unset, so the material keeps its own default.
    if (tileU > 0) m->setFloat("_TileU", tileU);
    if (tileV > 0) m->setFloat("_TileV", tileV);
    return host::addMaterial(assets, std::move(m));
}

void addCityLook(host::Assets& assets) {
    // Low-poly round shapes for the many trees and posts of a city: a whole map of them
    // costs little to draw.
    auto crown = host::Mesh::make("city-crown", host::MeshKind::Sphere);
    crown->segments = 14;
    host::addMesh(assets, std::move(crown));
    auto post = host::Mesh::make("city-post", host::MeshKind::Cylinder);
    post->segments = 8;
    host::addMesh(assets, std::move(post));
    material(assets, "city-road", Color::white(), road(assets), kRoadRepeat, kRoadWidth);
    material(assets, "city-asphalt", Color::white(), asphalt(assets), 6, 6);
    material(assets, "city-paving", Color::white(), paving(assets), 1.2f, 1.2f);
    material(assets, "city-grass", Color::white(), grass(assets), 7, 7);
    material(assets, "city-kerb", {0.86f, 0.85f, 0.82f});
    // Fetches the texture added by the paving call above, so this has to stay after it. At a 4 m
    // repeat the same slabs become 2 m wide.
    host::Texture* slabs = assets.get<host::Texture>(host::Texture::kAssetKind, "city-paving");
    material(assets, "city-concrete", {0.82f, 0.83f, 0.85f}, slabs, 4, 4);
    material(assets, "city-workshop-wall", Color::white(), workshopWall(assets), 2, 10);
    material(assets, "city-roller-door", Color::white(), rollerDoor(assets), 1, 1);
    material(assets, "city-ceiling", {0.32f, 0.33f, 0.35f});
    material(assets, "city-cardboard", {0.72f, 0.55f, 0.34f});
    material(assets, "city-drum-blue", {0.15f, 0.3f, 0.65f});
    glow(assets, "city-panel-light", {1, 1, 0.95f});
    material(assets, "city-paint", {0.96f, 0.96f, 0.93f});
    material(assets, "city-paint-yellow", {0.98f, 0.8f, 0.15f});
    const Color walls[] = {{1, 0.93f, 0.8f}, {0.95f, 1, 1}, Color::white(), {0.9f, 0.95f, 1}};
    // The bound must match the four tints in walls, and s is also the style that facade paints.
    // One repeat is 3 m high, so the painted storeys match Building's floorHeight at its default
    // of 3.
    for (int s = 0; s < 4; ++s) {
        const std::string name = "city-facade-" + std::to_string(s);
        material(assets, name.c_str(), walls[s], facade(assets, s), 3, 3);
    }
    material(assets, "city-trim", {0.62f, 0.6f, 0.58f});
    material(assets, "city-roof", {0.42f, 0.4f, 0.4f});
    material(assets, "city-roof-tiles", {0.7f, 0.32f, 0.22f});
    material(assets, "city-door", {0.35f, 0.24f, 0.16f});
    material(assets, "city-bark", {0.42f, 0.3f, 0.2f});
    material(assets, "city-leaves", {0.27f, 0.55f, 0.2f});
    material(assets, "city-leaves-dark", {0.2f, 0.45f, 0.18f});
    material(assets, "city-pole", {0.36f, 0.38f, 0.4f});
    material(assets, "city-metal", {0.78f, 0.8f, 0.82f});
    material(assets, "city-wood", {0.6f, 0.42f, 0.24f});
    material(assets, "city-bin", {0.2f, 0.42f, 0.28f});
    material(assets, "city-cone", {1.0f, 0.45f, 0.08f});
    material(assets, "city-car-paint", {0.8f, 0.1f, 0.1f});
    material(assets, "city-car-glass", {0.18f, 0.24f, 0.3f});
    material(assets, "city-tyre", {0.08f, 0.08f, 0.09f});
    material(assets, "city-canopy", {0.96f, 0.96f, 0.96f});
    material(assets, "city-brand-red", {0.85f, 0.12f, 0.1f});
    material(assets, "city-brand-blue", {0.1f, 0.35f, 0.8f});
    material(assets, "city-skyline-near", {0.3f, 0.35f, 0.45f});
    material(assets, "city-skyline-far", {0.38f, 0.43f, 0.53f});
    material(assets, "city-bay-glow", {0.25f, 0.95f, 0.4f, 0.3f});
    glow(assets, "city-lamp", {1, 0.95f, 0.8f});
    glow(assets, "city-head-lamp", {1, 1, 0.9f});
    glow(assets, "city-tail-lamp", {0.9f, 0.08f, 0.05f});
    glow(assets, "city-sign-sos", {0.95f, 0.2f, 0.1f});
    glow(assets, "city-sign-fuel", {0.15f, 0.55f, 1.0f});
}

}  // namespace game
