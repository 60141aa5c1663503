/*
 * Ties the string names of the drawing components' values to their C++ members, one chain of calls
 * per component. Plain values bind straight to a member, enums go through a table of words and
 * numbers, and values whose change has side effects go through a getter and setter pair. The
 * strings are separate from the member names, so renaming a member does not rename what is
 * registered.
 */
#include "host/render/RenderRegistration.h"

#include "host/Registry.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderSettings.h"
#include "host/render/RainEffect.h"
#include "host/render/ScreenEffects.h"
#include "host/render/Skybox.h"
#include "host/render/Texture.h"

namespace host {

namespace {
// Numbering starts at 1 in these tables, so 0 stands for none of the listed words.
const EnumInfo kCameraClear{"CameraClear", {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}}};
const EnumInfo kLightType{"LightType", {{"Directional", 1}, {"Point", 2}}};
// These numbers equal the FogMode enumerators, so the two have to change together.
const EnumInfo kFogMode{"FogMode", {{"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}}};
}  // namespace

void registerRender(Registry& registry) {
    // Both material properties use the setters because a new shared list must also drop the
    // renderer's copies; the getters read the shared list and so never create copies. Order
    // matters when both are set: "material" A and then "materials" B, C leaves B, C, while the
    // reverse order leaves A, C.
    registry.add<MeshRenderer>()
        .field("mesh", &MeshRenderer::mesh)
        .property<std::vector<Material*>>(
            "materials", [](const MeshRenderer& r) { return r.sharedMaterials(); },
            [](MeshRenderer& r, const std::vector<Material*>& m) { r.setSharedMaterials(m); })
        .property<Material*>(
            "material", [](const MeshRenderer& r) { return r.sharedMaterial(); },
            [](MeshRenderer& r, Material* const& m) { r.setSharedMaterial(m); })
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("layer", &MeshRenderer::layer);

    // The aspect goes through the camera's own accessors, unlike the directly bound members around
    // it.
    registry.add<Camera>()
        .enumField("clearFlags", &Camera::clearFlags, kCameraClear)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("fieldOfView", &Camera::fieldOfView)
        .property<float>(
            "aspect", [](const Camera& c) { return c.explicitAspect(); },
            [](Camera& c, const float& a) { c.setAspect(a); })
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("cullingMask", &Camera::cullingMask)
        .field("targetTexture", &Camera::targetTexture)
        .field("depth", &Camera::depth);

    registry.add<Skybox>().field("material", &Skybox::material);
    registry.add<SunShafts>().field("intensity", &SunShafts::intensity);
    registry.add<ColorGrading>().field("blend", &ColorGrading::blend);
    // Bound as plain members; kMaxDrops is not applied to drops at this point.
    registry.add<RainEffect>()
        .field("drops", &RainEffect::drops)
        .field("radius", &RainEffect::radius)
        .field("height", &RainEffect::height)
        .field("speed", &RainEffect::speed)
        .field("length", &RainEffect::length)
        .field("color", &RainEffect::color)
        .field("darken", &RainEffect::darken)
        .field("fogDensity", &RainEffect::fogDensity)
        .field("fogColor", &RainEffect::fogColor);

    // The member type is registered under the longer name "lightType".
    registry.add<Light>()
        .enumField("lightType", &Light::type, kLightType)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("shadows", &Light::shadows);

    // The fog mode decides which distances count: Linear reads the start and end, the exponential
    // modes read the density. With the default 0 to 300, linear fog at 150 leaves half the surface
    // colour.
    registry.add<RenderSettings>()
        .field("ambientLight", &RenderSettings::ambientLight)
        .field("ambientIntensity", &RenderSettings::ambientIntensity)
        .field("skybox", &RenderSettings::skybox)
        .field("sun", &RenderSettings::sun)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .enumField("fogMode", &RenderSettings::fogMode, kFogMode)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("fogStartDistance", &RenderSettings::fogStartDistance)
        .field("fogEndDistance", &RenderSettings::fogEndDistance);
}

}  // namespace host
