/*
 * Derives one scale from the screen, the reference resolution and the match, and the size and both
 * conversions divide or multiply by it. Nothing is cached, so a changed screen or setting counts
 * from the next call. A 960x540 screen with a 1920x1080 reference gives scale 0.5 and a canvas of
 * 1920x1080 units.
 */
#include "host/ui/Canvas.h"

#include <cmath>

#include "host/Input.h"
#include "host/Object.h"
#include "host/World.h"

namespace host {

float Canvas::scaleFor(float screenWidth, float screenHeight, Vec3 reference, float match) {
    // Written as negated comparisons so that NaN also ends here; callers divide by the result, so
    // it must never be 0.
    if (!(screenWidth > 0) || !(screenHeight > 0) || !(reference.x > 0) || !(reference.y > 0)) return 1;
    // Blending the logarithms keeps the result in proportion: on a screen twice as wide and
    // half as high a half-way match gives 1, not 1.25.
    const float t = clamp01(std::isnan(match) ? 0.5f : match);
    const float logW = std::log2(screenWidth / reference.x);
    const float logH = std::log2(screenHeight / reference.y);
    const float scale = std::exp2(logW + (logH - logW) * t);
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

Vec3 Canvas::screenSize() const {
    if (const Input* in = object().world().system<Input>())
        return {static_cast<float>(in->screenWidth()), static_cast<float>(in->screenHeight()), 0};
    return {referenceResolution.x, referenceResolution.y, 0};
}

float Canvas::scaleFactor() const {
    const Vec3 screen = screenSize();
    return scaleFor(screen.x, screen.y, referenceResolution, match);
}

Vec3 Canvas::size() const {
    const Vec3 screen = screenSize();
    const float s = scaleFor(screen.x, screen.y, referenceResolution, match);
    return {screen.x / s, screen.y / s, 0};
}

Vec3 Canvas::screenToCanvas(Vec3 p) const {
    const Vec3 screen = screenSize();
    const float s = scaleFor(screen.x, screen.y, referenceResolution, match);
    // The flip is done in pixels, before scaling: on that 960x540 screen, pixel (480, 135) becomes
    // (960, 810).
    return {p.x / s, (screen.y - p.y) / s, 0};
}

Vec3 Canvas::canvasToScreen(Vec3 p) const {
    const Vec3 screen = screenSize();
    const float s = scaleFor(screen.x, screen.y, referenceResolution, match);
    return {p.x * s, screen.y - p.y * s, 0};
}

// Looks through the whole parent chain, so a canvas nested several levels down still counts as
// inside another.
bool Canvas::isRoot() const {
    for (const Object* o = object().parent(); o; o = o->parent())
        if (o->get<Canvas>()) return false;
    return true;
}

}  // namespace host
