#include "decor/ScrollingWater.h"

#include <cmath>

#include "host/Object.h"
#include "host/World.h"
#include "host/render/MeshRenderer.h"

namespace game {

namespace {
// Kept in [0, 1) in double precision, so hours of play neither drift nor lose precision.
float wrap(double v) {
    const double r = v - std::floor(v);
    return r >= 1.0 ? 0.0f : static_cast<float>(r);
}
}  // namespace

host::Vec3 ScrollingWater::offsetAt(double seconds) const {
    return {wrap(speed.x * seconds), wrap(speed.y * seconds), 0};
}

void ScrollingWater::start() {
    if (!target) target = object().get<host::MeshRenderer>();
}

void ScrollingWater::update() {
    elapsed_ += world().time().deltaTime();
    if (!target) return;
    host::Material* m = target->material();
    if (!m) return;
    const host::Vec3 o = offsetAt(elapsed_);
    m->setTextureOffset(property, o.x, o.y);
}

}  // namespace game
