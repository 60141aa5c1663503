#pragma once
// Water that flows: moves the texture of its renderer's material across the surface with
// game time (a fountain basin, a canal, a pond). The renderer's own copy of the material
// is moved, so other water using the same material keeps its own pace.
#include <string>

#include "host/Component.h"
#include "host/Math.h"

namespace host {
class MeshRenderer;
}

namespace game {

class ScrollingWater : public host::Component {
    HOST_COMPONENT(ScrollingWater)
public:
    host::MeshRenderer* target = nullptr;  // the water surface; the MeshRenderer on this object when unset
    std::string property = "_MainTex";     // the texture moved
    host::Vec3 speed{0.05f, 0.02f, 0};     // texture widths a second along u (x) and v (y)

    void start() override;
    void update() override;

    // The offset after `seconds` of game time, each part kept within [0, 1).
    host::Vec3 offsetAt(double seconds) const;

private:
    double elapsed_ = 0;
};

}  // namespace game
