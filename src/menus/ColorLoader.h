#pragma once
// Paints a vehicle material in the colour stored for its vehicle when the scene starts.
#include <string>
#include <vector>

#include "host/Color.h"
#include "host/Component.h"

namespace host {
class Material;
}

namespace game {

class ColorLoader : public host::Component {
    HOST_COMPONENT(ColorLoader)
public:
    static constexpr int kColours = 8;
    std::vector<host::Color> Colors;
    host::Material* mat = nullptr;
    std::string CarID;  // the vehicle number as text
    void awake() override;
};

}  // namespace game
