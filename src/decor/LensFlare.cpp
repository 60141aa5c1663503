#include "decor/LensFlare.h"

#include <algorithm>
#include <cmath>

#include "host/Object.h"
#include "host/World.h"
#include "host/physics/PhysicsSystem.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"

namespace game {

namespace {
constexpr float kSunDistance = 500;  // where the sun is drawn from, metres from the camera
constexpr int kOcclusionSamples = 8;
}  // namespace

float LensFlare::screenShare(host::Vec3 vp, float edgeFade) {
    if (vp.z <= 0) return 0;
    const float inside = std::min(std::min(vp.x, 1 - vp.x), std::min(vp.y, 1 - vp.y));
    if (inside <= 0) return 0;
    return edgeFade > 0 ? host::clamp01(inside / edgeFade) : 1.0f;
}

host::Light* LensFlare::findSun() const {
    for (host::Light* l : world().findAll<host::Light>())
        if (l->isActiveAndEnabled() && l->type == host::LightType::Directional) return l;
    return nullptr;
}

void LensFlare::start() {
    baseAlpha_.clear();
    for (host::Image* s : sprites) {
        baseAlpha_.push_back(s ? s->color.a : 0.0f);
        // A flare is light on the lens, not a control: touches go through it.
        if (s) s->raycastTarget = false;
    }
    place({0.5f, 0.5f, -1});
}

float LensFlare::positionOf(std::size_t index) const {
    if (index < positions.size()) return positions[index];
    const std::size_t n = sprites.size();
    return n > 1 ? 2.0f * static_cast<float>(index) / static_cast<float>(n - 1) : 0.0f;
}

// The line toward the sun is walked in steps; each step is a ray along the ground plane at
// the height the line has reached, so a low roof hides a low sun but not a high one.
bool LensFlare::sunHidden(host::Vec3 eye, host::Vec3 toSun) const {
    if (!occlusion) return false;
    host::PhysicsSystem* physics = host::PhysicsSystem::of(world());
    if (!physics) return false;
    const host::Vec3 flat{toSun.x, 0, toSun.z};
    const float across = host::length(flat);
    if (across < 1e-3f) return false;  // straight overhead: nothing stands in the way
    const host::Vec3 dir = flat / across;
    const float reach = occlusionRange * across;
    for (int i = 0; i < kOcclusionSamples; ++i) {
        const float from = reach * static_cast<float>(i) / kOcclusionSamples;
        const float to = reach * static_cast<float>(i + 1) / kOcclusionSamples;
        host::Vec3 origin = eye + dir * from;
        origin.y = eye.y + toSun.y * (to / across);
        if (physics->raycast(origin, dir, to - from)) return true;
    }
    return false;
}

void LensFlare::place(host::Vec3 vp) {
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        host::Image* s = sprites[i];
        if (!s) continue;
        s->color.a = (i < baseAlpha_.size() ? baseAlpha_[i] : 1.0f) * strength_;
        auto* rect = s->object().get<host::RectTransform>();
        host::Canvas* canvas = host::rootCanvasOf(s->object());
        if (!rect || !canvas || vp.z <= 0) continue;
        const host::Vec3 size = canvas->size();
        const float t = positionOf(i);
        const float x = vp.x + (0.5f - vp.x) * t, y = vp.y + (0.5f - vp.y) * t;
        // Placed in the canvas's own corner frame, whatever the parent's rectangle is.
        const host::UiRect parent =
            s->object().parent() ? host::uiRectOf(*s->object().parent()) : canvas->rect();
        rect->anchorMin = rect->anchorMax = {0, 0, 0};
        rect->position = {x * size.x - parent.x, y * size.y - parent.y, 0};
    }
}

void LensFlare::lateUpdate() {
    host::Light* light = sun ? sun : findSun();
    host::Camera* cam = camera ? camera : host::Camera::main(world());
    float target = 0;
    host::Vec3 vp{0.5f, 0.5f, -1};
    if (light && cam && light->isActiveAndEnabled()) {
        const host::Vec3 toSun = host::normalized(light->direction() * -1.0f);
        const host::Vec3 eye = cam->object().position();
        if (toSun.y > 0) {
            vp = cam->worldToViewportPoint(eye + toSun * kSunDistance);
            target = screenShare(vp, edgeFade);
            if (target > 0 && sunHidden(eye, toSun)) target = 0;
        }
    }
    strength_ = host::moveTowards(strength_, target, fadeSpeed * world().time().unscaledDeltaTime());
    place(vp);
}

}  // namespace game
