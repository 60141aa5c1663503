#include "settings/QualityChoice.h"

#include <algorithm>

#include "host/Engine.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/scene/SceneManager.h"

namespace game {

namespace {

// Below this many CSS pixels on its short side a screen is a phone's.
constexpr int kPhoneShortSide = 600;
constexpr float kDensePhoneRatio = 3;
constexpr double kMostPixelsAtHigh = 3840.0 * 2160.0;

}  // namespace

void QualityChoice::lateUpdate() {
    if (!pending_) return;
    pending_ = false;
    host::Services& services = world().services();
    services.graphics.setQualityLevel(chosenQuality(services.prefs(), services.graphics), true);
}

int qualityLevelNamed(const host::GraphicsSettings& graphics, const std::string& name) {
    const auto& names = graphics.qualityNames();
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

int defaultQuality(const host::GraphicsSettings& g) {
    const int high = qualityLevelNamed(g, "High");
    if (g.screenWidth <= 0 || g.screenHeight <= 0) return high;
    const double ratio = std::max(g.pixelRatio, 1.0f);
    // Each device pixel is drawn: a dense small screen costs a phone's GPU several times the
    // pixels its size suggests.
    if (std::min(g.screenWidth, g.screenHeight) < kPhoneShortSide)
        return qualityLevelNamed(g, ratio >= kDensePhoneRatio ? "Low" : "Medium");
    const double devicePixels = static_cast<double>(g.screenWidth) * g.screenHeight * ratio * ratio;
    if (devicePixels > kMostPixelsAtHigh) return qualityLevelNamed(g, "Medium");
    return high;
}

int chosenQuality(const host::PrefStore& prefs, const host::GraphicsSettings& graphics) {
    if (prefs.hasKey(host::keys::kQuality)) return prefs.getInt(host::keys::kQuality);
    return defaultQuality(graphics);
}

void addQualityChoice(host::Engine& engine) {
    host::Object* root = engine.world.createObject("QualityChoice");
    engine.world.keepAcrossLoads(root);
    auto* choice = root->add<QualityChoice>();
    // Listening as the component: the listener goes with it.
    choice->listen(engine.scenes->activated, [choice](const std::string&) { choice->sceneStarted(); });
}

}  // namespace game
