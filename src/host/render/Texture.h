#pragma once
// Texture assets: images the materials sample ("texture:NAME"), and render textures a
// camera draws into ("rendertexture:NAME"; a mirror's reflection, for one).
//
// Who keeps a texture alive: textures are made as std::shared_ptr (make_shared, the assets,
// a picture load, a mirror), and everything that shows one holds a share of it. A material
// keeps each texture it is given for as long as it shows it, so a picture's loader ending,
// or the assets taking a newer picture under the same name, never takes it from a plate. A
// raw Texture* (a "texture:NAME" field, what the assets hand out) is a view for the moment:
// keep it only as long as its owners are known to live, and hand it on to a material, which
// then takes its own share. A texture that no shared_ptr owns (a local in a test) cannot be
// shared; a material only borrows it, and whoever made it keeps it while it is shown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Assets.h"

namespace host {

class Texture : public std::enable_shared_from_this<Texture> {
public:
    static constexpr const char* kAssetKind = "texture";

    Texture() = default;
    Texture(std::string name_, int width_, int height_)
        : name(std::move(name_)), width(width_), height(height_) {}
    virtual ~Texture() = default;

    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA8, bottom row first; empty until loaded or drawn

    float aspect() const {
        return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    }
    virtual bool isRenderTarget() const { return false; }
};

class RenderTexture : public Texture {
public:
    static constexpr const char* kAssetKind = "rendertexture";

    using Texture::Texture;
    int depthBits = 24;  // 0: no depth buffer
    bool isPowerOfTwo = false;
    // Marks for the host's object list (52: not saved with the scene, not unloaded).
    int hideFlags = 0;
    bool isRenderTarget() const override { return true; }
};

// A share of the texture's ownership (see above): empty for nullptr, and owning nothing
// (a borrowed view) for a texture that no shared_ptr owns.
std::shared_ptr<Texture> shareOf(Texture* texture);

HOST_ASSET_FIELD(Texture, "texture")
HOST_ASSET_FIELD(RenderTexture, "rendertexture")

// Registers the texture under kind "texture" by its name.
Texture* addTexture(Assets& assets, std::shared_ptr<Texture> texture);
// Registers the render texture under "rendertexture" and also under "texture", so
// materials can sample what a camera drew.
RenderTexture* addRenderTexture(Assets& assets, std::shared_ptr<RenderTexture> texture);

}  // namespace host
