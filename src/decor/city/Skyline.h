#pragma once
// Distant city silhouettes on a ring of `radius` metres around its origin: `count` blocks of
// varied width and height, facing the centre, with no colliders and no shadows.
#include <vector>

#include "host/Component.h"

namespace host {
class Material;
struct Mesh;
}  // namespace host

namespace game {

class Skyline : public host::Component {
    HOST_COMPONENT(Skyline)
public:
    float radius = 350;
    int count = 40;
    float minHeight = 18;
    float maxHeight = 70;
    host::Mesh* mesh = nullptr;              // a unit box
    std::vector<host::Material*> materials;  // picked in turn

    void awake() override;
};

}  // namespace game
