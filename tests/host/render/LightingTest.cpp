/*
 * Checks how a world ranks its lights at a point and how its scene settings answer for sky colour
 * and fog. Lights are built through the fixture and ranked by a static query that reads the pixel
 * light count from the shared services, so changing that count between calls changes the answer.
 * Sky and fog come from a settings component found in the world, and its fields are rewritten
 * between checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/render/Light.h"
#include "host/render/Material.h"
#include "host/render/RenderSettings.h"

namespace host {
namespace {

class LightingTest : public ::testing::Test {
protected:
    Light* makeLight(const char* name, LightType type, float intensity, Vec3 position = {},
                     float range = 10) {
        Object* o = world.createObject(name);
        o->setPosition(position);
        auto* l = o->add<Light>();
        l->type = type;
        l->intensity = intensity;
        l->range = range;
        return l;
    }

    // Services is built from prefs and clock, and the world from services, so this order must
    // stay. The world gets no registry; the tests add components by their C++ type.
    PrefStore prefs{std::make_unique<MemoryStoreBackend>()};
    ManualClock clock;
    Services services{prefs, clock};
    World world{nullptr, &services};
};

// At the origin the lamp has intensity 1 at distance 2 and the floodlight 8 at distance 8, both
// within range 10. The floodlight must rank higher, so strength is not plain inverse-square
// falloff, which would give 1/4 against 8/64 and reverse them.
TEST_F(LightingTest, PixelLightsAreTheStrongestUpToTheSettingsCount) {
    Light* weakNear = makeLight("Lamp", LightType::Point, 1, {2, 0, 0});
    Light* sun = makeLight("Sun", LightType::Directional, 0.2f);
    Light* strongFar = makeLight("Floodlight", LightType::Point, 8, {0, 0, 8});
    makeLight("Distant", LightType::Point, 100, {50, 0, 0});  // out of range
    makeLight("Moon", LightType::Directional, 0.5f)->setEnabled(false);
    Light* fill = makeLight("Fill", LightType::Directional, 0.6f);

    services.graphics.pixelLightCount = 3;
    // Directional lights first even when dimmer, each group by strength at the point.
    EXPECT_EQ(Light::pixelLights(world, {}), (std::vector<Light*>{fill, sun, strongFar}));
    // A count above the number of usable lights returns just those four; the distant and the
    // disabled one stay out.
    services.graphics.pixelLightCount = 8;
    EXPECT_EQ(Light::pixelLights(world, {}), (std::vector<Light*>{fill, sun, strongFar, weakNear}));
    // Standing beside the lamp, it outshines the floodlight.
    EXPECT_EQ(Light::pixelLights(world, {2, 0, 0}), (std::vector<Light*>{fill, sun, weakNear, strongFar}));
    services.graphics.pixelLightCount = 0;
    EXPECT_TRUE(Light::pixelLights(world, {}).empty());
}

TEST_F(LightingTest, SceneSettingsGiveSkyAndFog) {
    EXPECT_EQ(RenderSettings::find(world), nullptr);
    auto* rs = world.createObject("Environment")->add<RenderSettings>();
    EXPECT_EQ(RenderSettings::find(world), rs);

    EXPECT_EQ(rs->skyColor({0, 1, 0}), rs->ambientLight);  // no sky material yet
    Material sky("Sky");
    sky.setColor("_SkyTint", Color(0.2f, 0.4f, 1.0f));
    sky.setColor("_GroundColor", Color(0.4f, 0.3f, 0.2f));
    rs->skybox = &sky;
    struct SkyCase {
        Vec3 direction;
        Color expected;
    };
    // The horizon value is the sky tint moved 45% toward white: red 0.2 + 0.45 * 0.8 = 0.56 and
    // green 0.4 + 0.45 * 0.6 = 0.67. The first direction has length 5, so callers need not
    // normalize it.
    const SkyCase skies[] = {
        {{0, 5, 0}, Color(0.2f, 0.4f, 1.0f)},
        {{0, -1, 0}, Color(0.4f, 0.3f, 0.2f)},
        {{1, 0, 0}, Color(0.56f, 0.67f, 1.0f)},  // paled toward white at the horizon
        {{0, -1, 0.2f}, Color(0.4f, 0.3f, 0.2f)},  // the haze is a narrow band
    };
    for (const auto& c : skies) {
        Color got = rs->skyColor(c.direction);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f);
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f);
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f);
    }

    struct FogCase {
        bool on;
        FogMode mode;
        float distance;
        float visibility;
    };
    // Linear fog falls from 1 at the start to 0 at the end and is clamped outside: at 60, (110 -
    // 60) / 100 = 0.5. With density 0.1 both exponential modes give exp(-1) at distance 10, so
    // only the case at 20 shows the squaring, with exp(-4).
    const FogCase fogs[] = {
        {false, FogMode::Linear, 1000, 1},
        {true, FogMode::Linear, 5, 1},
        {true, FogMode::Linear, 60, 0.5f},
        {true, FogMode::Linear, 200, 0},
        {true, FogMode::Exponential, 10, std::exp(-1.0f)},
        {true, FogMode::ExponentialSquared, 10, std::exp(-1.0f)},
        {true, FogMode::ExponentialSquared, 20, std::exp(-4.0f)},
    };
    rs->fogStartDistance = 10;
    rs->fogEndDistance = 110;
    rs->fogDensity = 0.1f;
    for (const auto& c : fogs) {
        rs->fog = c.on;
        rs->fogMode = c.mode;
        EXPECT_NEAR(rs->fogVisibility(c.distance), c.visibility, 1e-5f)
            << "mode " << static_cast<int>(c.mode) << " at " << c.distance;
    }
}

}  // namespace
}  // namespace host
