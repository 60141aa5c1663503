#pragma once
// The grass a map stands on: a square of `size` metres centred on its origin, its top at
// y = 0, laid in tiles of about 50 m with the grass texture tiled per metre across them.
#include "host/Component.h"

namespace host {
class Material;
struct Mesh;
}  // namespace host

namespace game {

class Ground : public host::Component {
    HOST_COMPONENT(Ground)
public:
    float size = 400;
    host::Mesh* mesh = nullptr;  // a unit box
    host::Material* material = nullptr;

    void awake() override;
};

}  // namespace game
