#pragma once
// A material asset: shader name, main colour and named colour, float and texture
// properties plus shader keywords, as the renderer will read them. Shared materials live
// in Assets ("material:NAME"); a renderer hands out its own copies for per-object changes.
//
// There are no shader reflections here: a property exists once the material's definition
// or game code has set it. "_Color" and "_BaseColor" both name the main colour `color`, and
// always exist.
//
// A material shares the ownership of its textures (the rule is in Texture.h): a texture set
// on it lives at least until it is replaced, cleared or the material is gone, and a copy of
// the material shares it too.
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "host/Assets.h"
#include "host/Color.h"

namespace host {

class Texture;

class Material {
public:
    static constexpr const char* kAssetKind = "material";
    static constexpr const char* kMainTexture = "_MainTex";

    Material() = default;
    explicit Material(std::string name_, Color color_ = Color::white())
        : name(std::move(name_)), color(color_) {}
    // A full copy; textures stay shared.
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shader = "Standard";
    Color color = Color::white();

    bool hasProperty(const std::string& property) const;

    // Unset properties read as clear, 0 and nullptr.
    void setColor(const std::string& property, Color value);
    Color getColor(const std::string& property) const;
    void setFloat(const std::string& property, float value);
    float getFloat(const std::string& property) const;
    void setTexture(const std::string& property, std::shared_ptr<Texture> texture);
    // Takes a share of the texture's owners (a borrowed view when no shared_ptr owns it).
    void setTexture(const std::string& property, Texture* texture);
    void setTexture(const std::string& property, std::nullptr_t) {
        setTexture(property, std::shared_ptr<Texture>());
    }
    // A view, valid while the material holds the texture.
    Texture* getTexture(const std::string& property) const;
    // A share, for whoever must keep the texture while the material may change.
    std::shared_ptr<Texture> sharedTexture(const std::string& property) const;
    Texture* mainTexture() const { return getTexture(kMainTexture); }
    void setMainTexture(std::shared_ptr<Texture> texture) { setTexture(kMainTexture, std::move(texture)); }
    void setMainTexture(Texture* texture) { setTexture(kMainTexture, texture); }
    void setMainTexture(std::nullptr_t) { setTexture(kMainTexture, nullptr); }

    // Where a texture starts on the surface, in texture widths (scrolling water); 0, 0 unset.
    void setTextureOffset(const std::string& property, float u, float v) { offsets_[property] = {u, v}; }
    float textureOffsetU(const std::string& property) const;
    float textureOffsetV(const std::string& property) const;

    void enableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
    void disableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
    bool isKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }
    const std::set<std::string>& keywords() const { return keywords_; }

    // Every property besides the main colour, for the renderer.
    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::set<std::string> keywords_;
    std::map<std::string, std::pair<float, float>> offsets_;
};

HOST_ASSET_FIELD(Material, "material")

// Registers the material under kind "material" by its name.
Material* addMaterial(Assets& assets, std::shared_ptr<Material> material);

}  // namespace host
