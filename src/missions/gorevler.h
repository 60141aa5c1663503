#pragma once
// Task set-up of a level: switches the route shown on the map to the first task's and puts
// the task's trucks, markers and dozer in their places.
#include "host/Component.h"

namespace host {
class Object;
}

namespace game {

class gorevler : public host::Component {
    HOST_COMPONENT(gorevler)
public:
    host::Object* kamyon = nullptr;
    host::Object* kamyonai = nullptr;  // "kamyonaı" in scenes
    host::Object* kamyonpark = nullptr;
    host::Object* kamyonaidur = nullptr;  // "kamyonaıdur" in scenes
    host::Object* baslat = nullptr;
    host::Object* dozer = nullptr;
    host::Object* yol0 = nullptr;  // route of the previous step, removed by task 1
    host::Object* yol1 = nullptr;  // route of task 1

    // Task 1: its route on, the old one gone, every actor at its starting place.
    void gorev1();
};

}  // namespace game
