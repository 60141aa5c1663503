/*
 * Fills the asset store with plain coloured materials, one call per name, so that models can refer
 * to a material by its string.
 */
#include "traffic/TrafficContent.h"

#include "host/render/Material.h"

namespace game {

namespace {
// Nothing is returned to the caller, so the name is the handle by which a material is found later;
// renaming one means changing its users too.
void material(host::Assets& assets, const char* name, host::Color color) {
    host::addMaterial(assets, std::make_shared<host::Material>(name, color));
}
}  // namespace

void addTrafficMaterials(host::Assets& assets) {
    // A lamp's renderer carries its dark lens first and its glowing lighting material second.
    material(assets, "lamp-housing", {0.12f, 0.12f, 0.13f});
    material(assets, "pole", {0.45f, 0.47f, 0.5f});
    // The lens colours stay at 0.3 or below in every channel, against 0.75 for the red of car-red,
    // so an unlit lamp looks dark.
    material(assets, "lens-red", {0.3f, 0.06f, 0.05f});
    material(assets, "lens-amber", {0.3f, 0.2f, 0.04f});
    material(assets, "lens-green", {0.05f, 0.25f, 0.1f});
    material(assets, "crossing", {0.92f, 0.92f, 0.9f});
    material(assets, "lane-line", {0.95f, 0.85f, 0.3f});
    material(assets, "car-red", {0.75f, 0.1f, 0.1f});
    material(assets, "car-white", {0.9f, 0.9f, 0.88f});
    material(assets, "car-green", {0.15f, 0.45f, 0.25f});
    material(assets, "car-taxi", {0.98f, 0.78f, 0.1f});
    material(assets, "bike-frame", {0.1f, 0.5f, 0.8f});
    material(assets, "skin", {0.85f, 0.66f, 0.5f});
    material(assets, "shirt-red", {0.8f, 0.2f, 0.2f});
    material(assets, "shirt-blue", {0.2f, 0.35f, 0.8f});
    material(assets, "shirt-green", {0.25f, 0.6f, 0.3f});
    material(assets, "trousers", {0.18f, 0.2f, 0.3f});
    material(assets, "sidewalk", {0.62f, 0.6f, 0.57f});
}

}  // namespace game
