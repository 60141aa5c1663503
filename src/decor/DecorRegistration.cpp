/*
 * Binds text names to the members of each decoration component, so that the registry can create
 * them and reach their fields by name. The names are what outside data refers to, so renaming a
 * string breaks that link even when the member stays. Read-only values are properties whose setter
 * does nothing, so a write to them is silently dropped. Many pointers may stay null because the
 * components look up a substitute themselves.
 */
#include "decor/DecorRegistration.h"

#include "decor/LensFlare.h"
#include "decor/LightShafts.h"
#include "decor/PhoneClock.h"
#include "decor/Rotator.h"
#include "decor/ScrollingWater.h"
#include "decor/SimpleCar.h"
#include "decor/Speedometer.h"
#include "host/audio/AudioSource.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Image.h"
#include "host/ui/Label.h"
#include "host/vehicle/DrivingControls.h"

namespace game {

void registerDecor(host::Registry& registry) {
    // An axis of nearly zero length leaves the object still.
    registry.add<Rotator>()
        .field("axis", &Rotator::axis)
        .field("speed", &Rotator::speed)
        .field("worldSpace", &Rotator::worldSpace);

    // A label left null is looked up on the clock's own object in start().
    registry.add<PhoneClock>().field("label", &PhoneClock::label);
    registry.add<Speedometer>().field("label", &Speedometer::label).field("target", &Speedometer::target);

    // Only x and y of the speed are used. A null target is looked up once, in start(), whereas the
    // property name is read every frame.
    registry.add<ScrollingWater>()
        .field("target", &ScrollingWater::target)
        .field("property", &ScrollingWater::property)
        .field("speed", &ScrollingWater::speed);

    // Sprites should be set before start(), which records their authored alphas by index; a sprite
    // added later counts as fully opaque. The sun and camera may change at any time, since
    // lateUpdate() reads them anew.
    registry.add<LensFlare>()
        .field("sun", &LensFlare::sun)
        .field("camera", &LensFlare::camera)
        .field("sprites", &LensFlare::sprites)
        .field("positions", &LensFlare::positions)
        .field("fadeSpeed", &LensFlare::fadeSpeed)
        .field("edgeFade", &LensFlare::edgeFade)
        .field("occlusion", &LensFlare::occlusion)
        .field("occlusionRange", &LensFlare::occlusionRange)
        .property<float>(
            "strength", [](const LensFlare& f) { return f.strength(); }, [](LensFlare&, const float&) {});

    // The beam count, size, spread, lean, glow, mesh and material are read only while the beams
    // are built, so later changes to them do nothing. The shimmer fields, the alpha of the colour
    // and followSetting are read every frame. A beam count outside 1 to 32 is clamped.
    registry.add<LightShafts>()
        .field("beams", &LightShafts::beams)
        .field("length", &LightShafts::length)
        .field("width", &LightShafts::width)
        .field("spread", &LightShafts::spread)
        .field("lean", &LightShafts::lean)
        .field("color", &LightShafts::color)
        .field("glow", &LightShafts::glow)
        .field("shimmer", &LightShafts::shimmer)
        .field("shimmerSpeed", &LightShafts::shimmerSpeed)
        .field("followSetting", &LightShafts::followSetting)
        .field("mesh", &LightShafts::mesh)
        .field("material", &LightShafts::material)
        .property<bool>(
            "shown", [](const LightShafts& s) { return s.beamsShown(); }, [](LightShafts&, const bool&) {});

    // The three input fields are overwritten each frame while playerControl is on, so drive them
    // from elsewhere only with it off. A front wheel must be listed in wheels as well, because
    // only that list is turned.
    registry.add<SimpleCar>()
        .field("maxSpeed", &SimpleCar::maxSpeed)
        .field("reverseSpeed", &SimpleCar::reverseSpeed)
        .field("acceleration", &SimpleCar::acceleration)
        .field("brakeDeceleration", &SimpleCar::brakeDeceleration)
        .field("handbrakeDeceleration", &SimpleCar::handbrakeDeceleration)
        .field("rollingDeceleration", &SimpleCar::rollingDeceleration)
        .field("wheelBase", &SimpleCar::wheelBase)
        .field("maxSteerAngle", &SimpleCar::maxSteerAngle)
        .field("highSpeedSteerAngle", &SimpleCar::highSpeedSteerAngle)
        .field("steerRate", &SimpleCar::steerRate)
        .field("wheels", &SimpleCar::wheels)
        .field("frontWheels", &SimpleCar::frontWheels)
        .field("wheelRadius", &SimpleCar::wheelRadius)
        .field("engineSound", &SimpleCar::engineSound)
        .field("minPitch", &SimpleCar::minPitch)
        .field("maxPitch", &SimpleCar::maxPitch)
        .field("playerControl", &SimpleCar::playerControl)
        .field("controls", &SimpleCar::controls)
        .field("throttleInput", &SimpleCar::throttleInput)
        .field("steerInput", &SimpleCar::steerInput)
        .field("handbrakeInput", &SimpleCar::handbrakeInput)
        .property<float>(
            "speed", [](const SimpleCar& c) { return c.speed(); }, [](SimpleCar&, const float&) {});
}

}  // namespace game
