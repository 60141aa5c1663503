#pragma once
// Falling rain around the camera: streaks that drop through a cylinder about the viewer,
// moving with game time (they hang still while the game is paused), and the greyer light
// and haze of a rainy day while the effect is shown.
#include "host/Color.h"
#include "host/Component.h"

namespace host {

class RainEffect : public Component {
    HOST_COMPONENT(RainEffect)
public:
    int drops = 1500;
    float radius = 22;    // around the camera, metres
    float height = 14;    // of the falling column, metres
    float speed = 16;     // metres a second
    float length = 0.7f;  // of one streak, metres
    Color color{0.75f, 0.8f, 0.9f, 0.55f};
    float darken = 0.45f;       // share of the sunlight the clouds take away
    float fogDensity = 0.018f;  // exponential-squared haze while it rains
    Color fogColor{0.55f, 0.58f, 0.62f};

    static constexpr int kMaxDrops = 20000;
};

}  // namespace host
