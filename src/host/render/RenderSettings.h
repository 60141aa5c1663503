#pragma once
// The scene's lighting environment: ambient light, sky, sun and fog. One RenderSettings
// component in the scene holds them (found scene-wide with `find`); a scene without one
// draws with the defaults below.
#include "host/Color.h"
#include "host/Component.h"
#include "host/Math.h"
#include "host/Services.h"

namespace host {

class Light;
class Material;

// Values as scene files number them.
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings : public Component {
    HOST_COMPONENT(RenderSettings)
public:
    Color ambientLight{0.212f, 0.227f, 0.259f};
    float ambientIntensity = 1;
    // A gradient sky: "_SkyTint" overhead down to "_GroundColor" below the horizon.
    Material* skybox = nullptr;
    Light* sun = nullptr;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;

    // The sky colour seen looking along `direction`: the sky tint straight up, paling to the
    // horizon colour, then a narrow band of haze below it into the ground colour; the
    // ambient light without a sky material.
    Color skyColor(Vec3 direction) const;
    // The sky at the horizon: the fog colour while there is fog, else the sky tint paled
    // toward white (the ambient light without a sky material). Distant things fade into it.
    Color horizonColor() const;
    // How much of a surface's own colour survives the fog at `distance`: 1 without fog,
    // falling toward 0 (linear between the start and end distances, or exponential).
    float fogVisibility(float distance) const;

    // The first switched-on RenderSettings on a shown object, or nullptr.
    static RenderSettings* find(const World& world);
};

// The device graphics settings (quality level, pixel light count, camera aspect) of the
// world's services, or nullptr for a world without services.
const GraphicsSettings* graphicsSettingsOf(const World& world);

}  // namespace host
