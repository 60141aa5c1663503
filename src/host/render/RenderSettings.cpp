#include "host/render/RenderSettings.h"

#include <cmath>
#include <stdexcept>

#include "host/World.h"
#include "host/render/Material.h"

namespace host {

Color RenderSettings::horizonColor() const {
    if (fog) return fogColor;
    if (!skybox) return ambientLight;
    // A clear sky pales toward the horizon, where the air between is thickest.
    const Color sky = skybox->getColor("_SkyTint");
    constexpr float kPale = 0.45f;
    return {lerp(sky.r, 1, kPale), lerp(sky.g, 1, kPale), lerp(sky.b, 1, kPale), sky.a};
}

Color RenderSettings::skyColor(Vec3 direction) const {
    if (!skybox) return ambientLight;
    const Color sky = skybox->getColor("_SkyTint"), ground = skybox->getColor("_GroundColor");
    const Color horizon = horizonColor();
    const float y = normalized(direction).y;
    const auto mix = [](Color a, Color b, float t) {
        return Color{lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
    };
    if (y >= 0) return mix(horizon, sky, std::pow(clamp01(y), 0.6f));
    // Below the horizon the ground colour comes in quickly: a band of haze, then the ground.
    const float t = clamp01(-y / 0.25f);
    return mix(horizon, ground, t * t * (3 - 2 * t));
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
