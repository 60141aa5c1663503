// The haze a camera draws with: distant things are gone into the horizon by the draw
// distance, whatever fog the scene asks for.
#include <gtest/gtest.h>

#include "platform/render/Haze.h"

namespace rendertest {
namespace {

using platform::Haze;
using platform::hazeFor;
using platform::hazeVisibility;

TEST(Haze, EveryFogClosesInByTheDrawDistance) {
    const host::Color fog{0.8f, 0.85f, 0.9f}, sky{0.3f, 0.5f, 0.9f};
    struct Case {
        const char* what;
        int mode;
        float density, start, end;
        bool hasSky;
        float reach;
    };
    const Case cases[] = {
        {"no fog under a sky", 0, 0, 0, 0, true, 210},
        {"linear fog reaching past the draw distance", 1, 0, 150, 520, true, 210},
        {"linear fog starting past the draw distance", 1, 0, 400, 900, false, 300},
        {"thin exponential fog", 2, 0.001f, 0, 0, true, 600},
        {"thin exponential squared fog", 3, 0.001f, 0, 0, true, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Haze h = hazeFor(c.mode, c.density, c.start, c.end, fog, sky, c.hasSky, c.reach);
        EXPECT_NE(h.mode, 0);
        EXPECT_LT(hazeVisibility(h, c.reach), 0.06f);
        EXPECT_GT(hazeVisibility(h, c.reach * 0.15f), 0.6f) << "near things stay clear";
    }
}

TEST(Haze, FadesIntoTheSkysHorizonOrTheFog) {
    const host::Color fog{0.8f, 0.85f, 0.9f}, sky{0.2f, 0.4f, 1.0f};
    const Haze clear = hazeFor(0, 0, 0, 0, fog, sky, true, 300);
    EXPECT_NEAR(clear.color.r, 0.56f, 1e-4f) << "the sky tint paled toward white";
    EXPECT_NEAR(clear.color.b, 1.0f, 1e-4f);
    EXPECT_EQ(hazeFor(1, 0, 10, 100, fog, sky, true, 300).color, fog);
    // A camera clearing to a flat colour (a garage, a menu) has no horizon: no haze of its own.
    EXPECT_EQ(hazeFor(0, 0, 0, 0, fog, sky, false, 300).mode, 0);
    // Without a draw-distance limit the scene's fog stands as it is.
    const Haze unlimited = hazeFor(1, 0, 10, 100, fog, sky, true, 0);
    EXPECT_EQ(unlimited.end, 100);
    EXPECT_EQ(unlimited.start, 10);
}

}  // namespace
}  // namespace rendertest
