#pragma once
// What each graphics quality level means to the renderer: the share of the resolution the
// scene is drawn at, sun shadows, mirror reflections, how far cameras see, per-pixel lights
// and anti-aliasing. Level 0 is the cheapest; levels past the table read as its last row.
namespace host {

struct QualityProfile {
    float renderScale = 1;    // times the output (and the resolution entry's) size
    int shadowMapSize = 0;    // texels a side of the sun's shadow map; 0: no shadows
    bool reflections = true;  // planar mirrors draw their reflection
    float drawDistance = 1;   // times each camera's far clip distance
    int pixelLights = 4;      // most point lights lit per pixel
    int antiAliasing = 0;     // samples a pixel; 0: off
};

const QualityProfile& qualityProfile(int level);
int qualityLevelCount();

}  // namespace host
