#pragma once
// The number plate and company name: the plate editor saves the text typed for the plate,
// the plate display shows it on the vehicle when its scene starts, and the company-name
// component saves and shows the company name on the vehicle's side.
#include "host/Component.h"

namespace host {
class InputField;
class Text3D;
}  // namespace host

namespace game {

class plakasistem : public host::Component {
    HOST_COMPONENT(plakasistem)
public:
    host::InputField* yazi = nullptr;
    void SaveUsername();
};

class plakacek : public host::Component {
    HOST_COMPONENT(plakacek)
public:
    host::Text3D* plaka = nullptr;
    void start() override;
};

class sirket : public host::Component {
    HOST_COMPONENT(sirket)
public:
    host::InputField* yazi = nullptr;
    host::Text3D* plaka = nullptr;
    void start() override;
    void SaveUsername();
};

}  // namespace game
