#include "host/render/RenderSettings.h"

#include <cmath>
#include <stdexcept>

#include "host/World.h"
#include "host/render/Material.h"

namespace host {

Color RenderSettings::skyColor(Vec3 direction) const {
    if (!skybox) return ambientLight;
    const Color sky = skybox->getColor("_SkyTint"), ground = skybox->getColor("_GroundColor");
    const float t = clamp01(0.5f + 0.5f * normalized(direction).y);
    return {lerp(ground.r, sky.r, t), lerp(ground.g, sky.g, t), lerp(ground.b, sky.b, t),
            lerp(ground.a, sky.a, t)};
}

float RenderSettings::fogVisibility(float distance) const {
    if (!fog) return 1;
    const float d = std::max(distance, 0.0f);
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            if (!(span > 0)) return d < fogEndDistance ? 1.0f : 0.0f;
            return clamp01((fogEndDistance - d) / span);
        }
        case FogMode::Exponential:
            return clamp01(std::exp(-fogDensity * d));
        case FogMode::ExponentialSquared: {
            const float k = fogDensity * d;
            return clamp01(std::exp(-k * k));
        }
    }
    return 1;
}

RenderSettings* RenderSettings::find(const World& world) {
    for (RenderSettings* r : world.findAll<RenderSettings>())
        if (r->isActiveAndEnabled()) return r;
    return nullptr;
}

const GraphicsSettings* graphicsSettingsOf(const World& world) {
    // The world only says it has no services by throwing.
    try {
        return &world.services().graphics;
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

}  // namespace host
