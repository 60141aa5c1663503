#include "cameras/CameraAssets.h"

#include <memory>

#include "cameras/MirrorReflection.h"
#include "host/render/Material.h"

namespace game {

void addMirrorAssets(host::Assets& assets) {
    for (const char* name : {"mirror", "mirror-left", "mirror-right", "mirror-rear"}) {
        // Glass a touch darker and bluer than what it reflects.
        auto m = std::make_shared<host::Material>(name, host::Color{0.9f, 0.93f, 0.97f});
        m->shader = "Mirror";
        m->setTexture(MirrorReflection::kTextureProperty, nullptr);
        host::addMaterial(assets, m);
    }
}

}  // namespace game
