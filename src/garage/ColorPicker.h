#pragma once
// The paint palette of the garage: paints the vehicle materials with a colour of its table
// and stores the colour for the selected vehicle.
#include <vector>

#include "host/Color.h"
#include "host/Component.h"

namespace host {
class Material;
}

namespace game {

class ColorPicker : public host::Component {
    HOST_COMPONENT(ColorPicker)
public:
    host::Material* renk = nullptr;
    host::Material* mini = nullptr;
    host::Material* volvo = nullptr;
    host::Material* bir = nullptr;
    host::Material* iki = nullptr;
    host::Material* tir = nullptr;
    std::vector<host::Color> Colors;

    void SetColor(int id);
};

}  // namespace game
