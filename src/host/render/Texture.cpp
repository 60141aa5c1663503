/*
 * Turns raw texture pointers into shares and registers textures with the assets.
 */
#include "host/render/Texture.h"

namespace host {

std::shared_ptr<Texture> shareOf(Texture* texture) {
    if (!texture) return nullptr;
    if (std::shared_ptr<Texture> owned = texture->weak_from_this().lock()) return owned;
    // Aliases an empty owner: get() returns the texture, but use_count() is 0 and nothing here
    // deletes it.
    return std::shared_ptr<Texture>(std::shared_ptr<Texture>(), texture);
}

Texture* addTexture(Assets& assets, std::shared_ptr<Texture> texture) {
    std::string name = texture->name;
    return assets.add<Texture>(Texture::kAssetKind, name, std::move(texture));
}

RenderTexture* addRenderTexture(Assets& assets, std::shared_ptr<RenderTexture> texture) {
    std::string name = texture->name;
    // Must come first, as the next line moves `texture` away; the cast shares the same owner
    // count.
    assets.add<Texture>(Texture::kAssetKind, name, std::static_pointer_cast<Texture>(texture));
    return assets.add<RenderTexture>(RenderTexture::kAssetKind, name, std::move(texture));
}

}  // namespace host
