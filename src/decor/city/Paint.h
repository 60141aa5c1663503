#pragma once
// A body colour for a piece of the city (a parked car): every renderer below its object
// drawing the `base` material draws it in `color` instead, through its own copy, so cars of
// any colour still share one mesh and texture and draw together.
#include "host/Color.h"
#include "host/Component.h"

namespace host {
class Material;
}

namespace game {

class Paint : public host::Component {
    HOST_COMPONENT(Paint)
public:
    host::Color color{0.8f, 0.1f, 0.1f, 1};
    host::Material* base = nullptr;

    void awake() override;
};

}  // namespace game
