/*
 * Rates how strongly each light reaches a point and picks the few that matter most there:
 * pixelLights ranks the active lights by strengthAt, then cuts the list to the configured count.
 */
#include "host/render/Light.h"

#include <algorithm>

#include "host/Object.h"
#include "host/World.h"
#include "host/render/RenderSettings.h"

namespace host {

Vec3 Light::direction() const {
    return object().forward();
}

float Light::strengthAt(Vec3 point) const {
    if (type == LightType::Directional) return intensity;
    if (!(range > 0)) return 0;
    const float t = distance(object().position(), point) / range;
    if (t >= 1) return 0;
    // At half the range t is 0.5 and k is 0.75, leaving 0.5625 of the intensity.
    const float k = 1 - t * t;
    return intensity * k * k;
}

std::vector<Light*> Light::pixelLights(const World& world, Vec3 point) {
    struct Ranked {
        Light* light;
        float strength;
    };
    std::vector<Ranked> ranked;
    for (Light* l : world.findAll<Light>()) {
        if (!l->isActiveAndEnabled()) continue;
        const float s = l->strengthAt(point);
        if (s > 0) ranked.push_back({l, s});
    }
    // Stable, so equally strong lights of one kind keep the order findAll gave them.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        const bool ad = a.light->type == LightType::Directional, bd = b.light->type == LightType::Directional;
        if (ad != bd) return ad;
        return a.strength > b.strength;
    });
    const GraphicsSettings* g = graphicsSettingsOf(world);
    // A negative setting becomes 0 before the cast, which would otherwise turn it into a huge
    // count.
    const std::size_t count = static_cast<std::size_t>(std::max(g ? g->pixelLightCount : 4, 0));
    std::vector<Light*> out;
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i) out.push_back(ranked[i].light);
    return out;
}

}  // namespace host
