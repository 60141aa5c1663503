#pragma once
// A city block building centred on its origin: `floors` storeys of `floorHeight` metres
// over a width (x) by depth (z) footprint, its walls in the façade of its `style` (windows
// tiled per floor), a plinth, a door on its -z face, a flat roof with a parapet and a
// rooftop plant room, and a static box collider matching the footprint.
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

    float height() const;
    void awake() override;
};

}  // namespace game
