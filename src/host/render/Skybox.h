#pragma once
// A camera's own sky: on a camera object it replaces the scene's sky material for that
// camera while it clears to its sky.
#include "host/Component.h"

namespace host {

class Material;

class Skybox : public Component {
    HOST_COMPONENT(Skybox)
public:
    Material* material = nullptr;
};

}  // namespace host
