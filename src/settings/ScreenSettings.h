#pragma once
// Puts the stored picture settings into effect when a scene starts: the quality level
// (when one was ever chosen), the resolution entry as a share of the screen's resolution,
// and the sun-shaft and colour-grading effects on every camera of the scene. The settings
// panel calls it again after each change.
#include <vector>

#include "host/Component.h"

namespace game {

class ScreenSettings : public host::Component {
    HOST_COMPONENT(ScreenSettings)
public:
    // Render scale of each resolution entry, in the drop-down's order; later entries read
    // as the last one.
    std::vector<float> resolutionScales{1.0f, 0.75f, 0.5f};

    void start() override;
    void ApplyQuality();
    void ApplyEffects();

    float scaleFor(int entry) const;
};

}  // namespace game
