#include "host/render/Quality.h"

namespace host {

namespace {
const QualityProfile kLevels[] = {
    // Every level draws at the output's full resolution: even the cheapest shows the whole
    // scene at the screen's CSS resolution (the browser caps device pixels by level).
    {1.0f, 0, false, 0.35f, 0, 0},   // Very Low: no mirrors, no shadows, the nearest part of the view
    {1.0f, 0, true, 0.5f, 1, 0},     // Low
    {1.0f, 0, true, 0.75f, 2, 0},    // Medium
    {1.0f, 1024, true, 1.0f, 4, 0},  // High
    {1.0f, 2048, true, 1.0f, 4, 4},  // Very High
    {1.0f, 2048, true, 1.0f, 4, 4},  // Ultra
};
constexpr int kCount = static_cast<int>(sizeof kLevels / sizeof kLevels[0]);
}  // namespace

const QualityProfile& qualityProfile(int level) {
    if (level < 0) level = 0;
    if (level >= kCount) level = kCount - 1;
    return kLevels[level];
}

int qualityLevelCount() {
    return kCount;
}

}  // namespace host
