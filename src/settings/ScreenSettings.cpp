/*
 * Reads the preference store and pushes the values straight into the graphics service and the
 * cameras' effect components, keeping no copy. start() runs both steps, quality first.
 * ApplyEffects() can be repeated alone, which leaves the quality level as it is.
 */
#include "settings/ScreenSettings.h"

#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/render/Camera.h"
#include "host/render/ScreenEffects.h"
#include "settings/Settings.h"

namespace game {

namespace keys = host::keys;

void ScreenSettings::start() {
    ApplyQuality();
    ApplyEffects();
}

void ScreenSettings::ApplyQuality() {
    const host::PrefStore& prefs = world().services().prefs();
    // Before the player ever picks a level the device keeps its own.
    if (prefs.hasKey(keys::kQuality))
        world().services().graphics.setQualityLevel(prefs.getInt(keys::kQuality), true);
}

// A negative entry uses the first scale and one past the end uses the last: with the default list,
// -1 gives 1 and 7 gives 0.5.
float ScreenSettings::scaleFor(int entry) const {
    if (resolutionScales.empty()) return 1;
    if (entry < 0) entry = 0;
    const auto i = static_cast<std::size_t>(entry);
    const float s = i < resolutionScales.size() ? resolutionScales[i] : resolutionScales.back();
    // Zero, negative, NaN and above-one scales all fail this test and fall back to full
    // resolution.
    return s > 0 && s <= 1 ? s : 1;
}

void ScreenSettings::ApplyEffects() {
    const host::PrefStore& prefs = world().services().prefs();
    world().services().graphics.resolutionScale = scaleFor(prefs.getInt(keys::kResolution));
    const bool shafts = prefs.getInt(keys::kShaft) == Settings::kOn;
    const bool grade = prefs.getInt(keys::kAmplifyColor) == Settings::kOn;
    for (host::Camera* camera : world().findAll<host::Camera>()) {
        // Cameras without the component are passed over.
        if (auto* s = camera->object().get<host::SunShafts>()) s->setEnabled(shafts);
        if (auto* g = camera->object().get<host::ColorGrading>()) g->setEnabled(grade);
    }
}

}  // namespace game
