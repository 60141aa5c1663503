#pragma once
// A scene light: a directional light (the sun) shining along its object's forward, or a
// point light with a range.
#include <vector>

#include "host/Color.h"
#include "host/Component.h"
#include "host/Math.h"

namespace host {

// Values as scene files number them.
enum class LightType { Directional = 1, Point = 2 };

class Light : public Component {
    HOST_COMPONENT(Light)
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;  // point lights reach no further
    bool shadows = false;

    // The way a directional light shines (its object's forward).
    Vec3 direction() const;
    // How strongly it lights a point, for picking the lights that matter most: the
    // intensity for a directional light; for a point light the intensity falling off as
    // (1 - (d / range)^2)^2, zero from the range on.
    float strengthAt(Vec3 point) const;

    // The switched-on lights that get per-pixel lighting at `point`: at most the graphics
    // settings' pixel light count (4 without services), directional lights first, each
    // group strongest first. Lights that do not reach the point are left out.
    static std::vector<Light*> pixelLights(const World& world, Vec3 point);
};

}  // namespace host
