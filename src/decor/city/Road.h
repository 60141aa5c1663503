#pragma once
// A straight two-lane road along its local z, centred on its origin: the carriageway (its
// lane markings come from the asphalt's texture, tiled per metre so a long road keeps its
// dashes), kerbs and a pavement each side. It builds its pieces when it is created.
#include "host/Component.h"

namespace host {
class Material;
struct Mesh;
}  // namespace host

namespace game {

class Road : public host::Component {
    HOST_COMPONENT(Road)
public:
    float length = 50;
    float width = 8;     // carriageway, kerb to kerb
    float pavement = 3;  // each side
    float kerbHeight = 0.15f;
    // Each side's kerb and pavement; off where the road opens onto a forecourt or lay-by.
    bool leftSide = true;        // -x
    bool rightSide = true;       // +x
    host::Mesh* mesh = nullptr;  // a unit box
    host::Material* asphalt = nullptr;
    host::Material* kerb = nullptr;
    host::Material* paving = nullptr;

    void awake() override;
};

}  // namespace game
