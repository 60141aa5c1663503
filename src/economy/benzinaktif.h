#pragma once
// Switches the scene's 23 fuel-point objects off and on again when the scene starts, so each
// of them starts afresh.
#include "host/Component.h"

namespace host {
class Object;
}  // namespace host

namespace game {

class benzinaktif : public host::Component {
    HOST_COMPONENT(benzinaktif)
public:
    host::Object* bir = nullptr;
    host::Object* iki = nullptr;
    host::Object* uc = nullptr;
    host::Object* dort = nullptr;
    host::Object* bes = nullptr;
    host::Object* alti = nullptr;
    host::Object* yedi = nullptr;
    host::Object* sekiz = nullptr;
    host::Object* dokuz = nullptr;
    host::Object* on = nullptr;
    host::Object* onbir = nullptr;
    host::Object* oniki = nullptr;
    host::Object* onuc = nullptr;
    host::Object* ondort = nullptr;
    host::Object* onbes = nullptr;
    host::Object* onalti = nullptr;
    host::Object* onyedi = nullptr;
    host::Object* onsekiz = nullptr;
    host::Object* ondokuz = nullptr;
    host::Object* yirmi = nullptr;
    host::Object* yirmibir = nullptr;
    host::Object* yirmiiki = nullptr;
    host::Object* yirmiuc = nullptr;

    void start() override;
};

}  // namespace game
