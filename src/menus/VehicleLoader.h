#pragma once
// Places the vehicle chosen in the garage into a level, at the loader's own pose, unless the
// scene already holds a driven vehicle.
#include <vector>

#include "host/Component.h"

namespace host {
class Object;
}

namespace game {

class VehicleLoader : public host::Component {
    HOST_COMPONENT(VehicleLoader)
public:
    std::vector<host::Object*> Vehicle;  // templates, indexed by vehicle number
    void awake() override;
};

}  // namespace game
