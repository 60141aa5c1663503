#pragma once
// A lens flare: a row of glowing sprites (UI images) on the line from the sun's place on
// the screen through the screen's centre. It fades out while the sun is behind the camera,
// below the horizon, near or past the screen's edge, or hidden behind a building.
#include <vector>

#include "host/Component.h"
#include "host/Math.h"

namespace host {
class Camera;
class Image;
class Light;
}  // namespace host

namespace game {

class LensFlare : public host::Component {
    HOST_COMPONENT(LensFlare)
public:
    host::Light* sun = nullptr;         // the first directional light when unset
    host::Camera* camera = nullptr;     // the main camera when unset
    std::vector<host::Image*> sprites;  // the flare's pieces, each at full strength as authored
    // Where each sprite sits: 0 on the sun, 1 on the screen's centre, 2 mirrored across it.
    // A sprite without an entry spreads evenly from 0 to 2.
    std::vector<float> positions;
    float fadeSpeed = 4;         // strength gained or lost a second (real time: it fades while paused too)
    float edgeFade = 0.15f;      // share of the screen inside the edge over which it fades
    bool occlusion = true;       // solid colliders between the camera and the sun hide it
    float occlusionRange = 120;  // metres looked along toward the sun

    void start() override;
    void lateUpdate() override;

    float strength() const { return strength_; }
    // How much flare the sun's place on the screen allows (viewport x, y; z in front):
    // 0 behind the camera or off the screen, 1 well inside it.
    static float screenShare(host::Vec3 viewport, float edgeFade);

private:
    host::Light* findSun() const;
    bool sunHidden(host::Vec3 eye, host::Vec3 toSun) const;
    float positionOf(std::size_t index) const;
    void place(host::Vec3 viewport);

    std::vector<float> baseAlpha_;
    float strength_ = 0;
};

}  // namespace game
