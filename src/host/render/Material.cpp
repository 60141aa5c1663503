/*
 * Keeps a material's properties in one map per kind, keyed by name, with the two main-colour names
 * diverted to `color`. Getters use find, not operator[], so reading an unset property never adds
 * it.
 */
#include "host/render/Material.h"

#include <utility>

#include "host/render/Texture.h"

namespace host {

namespace {
bool isMainColor(const std::string& property) {
    return property == "_Color" || property == "_BaseColor";
}
}  // namespace

// A texture set to null still counts, because its key stays in the map; an offset or keyword alone
// does not.
bool Material::hasProperty(const std::string& property) const {
    return isMainColor(property) || colors_.count(property) || floats_.count(property) ||
           textures_.count(property);
}

void Material::setColor(const std::string& property, Color value) {
    // The main colour stays out of colors_, so both its names read back one value.
    if (isMainColor(property))
        color = value;
    else
        colors_[property] = value;
}

Color Material::getColor(const std::string& property) const {
    if (isMainColor(property)) return color;
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::clear() : it->second;
}

void Material::setFloat(const std::string& property, float value) {
    floats_[property] = value;
}

float Material::getFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::setTexture(const std::string& property, std::shared_ptr<Texture> texture) {
    textures_[property] = std::move(texture);
}

void Material::setTexture(const std::string& property, Texture* texture) {
    // shareOf joins the existing owners; a fresh shared_ptr from the raw pointer would delete the
    // texture a second time.
    setTexture(property, shareOf(texture));
}

Texture* Material::getTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second.get();
}

std::shared_ptr<Texture> Material::sharedTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

// Offsets have their own map, so one can be set before its texture and outlasts a texture change.
float Material::textureOffsetU(const std::string& property) const {
    auto it = offsets_.find(property);
    return it == offsets_.end() ? 0.0f : it->second.first;
}

float Material::textureOffsetV(const std::string& property) const {
    auto it = offsets_.find(property);
    return it == offsets_.end() ? 0.0f : it->second.second;
}

Material* addMaterial(Assets& assets, std::shared_ptr<Material> material) {
    // Copied first, since `material` is moved from in the call below, where argument order is not
    // fixed; `material` must not be null.
    std::string name = material->name;
    return assets.add<Material>(Material::kAssetKind, name, std::move(material));
}

}  // namespace host
