#pragma once
// A city block building centred on its origin: `floors` storeys of `floorHeight` metres
// over a width (x) by depth (z) footprint, its walls in the façade of its `style` (windows
// tiled per floor), a plinth, a door on its -z face, and a static box collider matching
// the footprint. Brick houses of up to four floors get a tiled gable roof; the others a
// flat roof with a parapet and a plant room. Rendered blocks of three floors or more keep
// shops on their ground floor.
#include <vector>

#include "host/Component.h"

namespace host {
class Material;
struct Mesh;
}  // namespace host

namespace game {

class Building : public host::Component {
    HOST_COMPONENT(Building)
public:
    float width = 12;
    float depth = 12;
    int floors = 4;
    float floorHeight = 3;
    int style = 0;               // which of `facades`; wraps around
    host::Mesh* mesh = nullptr;  // a unit box
    std::vector<host::Material*> facades;
    host::Material* trim = nullptr;  // plinth, parapet, plant room
    host::Material* roof = nullptr;
    host::Material* door = nullptr;
    host::Mesh* roofMesh = nullptr;  // a unit gable prism
    host::Material* tiles = nullptr;
    host::Material* shopfront = nullptr;

    static constexpr int kBrick = 2;
    static constexpr int kRendered = 0;
    bool gabled() const;
    int facadeStyle() const;  // `style` wrapped into the façades there are

    float height() const;
    void awake() override;
};

}  // namespace game
