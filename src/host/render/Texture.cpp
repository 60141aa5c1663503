/*
 * Registers textures by their own name, which is copied before the pointer is moved.
 */
#include "host/render/Texture.h"

namespace host {

Texture* addTexture(Assets& assets, std::shared_ptr<Texture> texture) {
    std::string name = texture->name;
    return assets.add<Texture>(Texture::kAssetKind, name, std::move(texture));
}

RenderTexture* addRenderTexture(Assets& assets, std::shared_ptr<RenderTexture> texture) {
    std::string name = texture->name;
    // Shares ownership here and moves only in the next call, so both kinds name one object.
    assets.add<Texture>(Texture::kAssetKind, name, std::static_pointer_cast<Texture>(texture));
    return assets.add<RenderTexture>(RenderTexture::kAssetKind, name, std::move(texture));
}

}  // namespace host
