#pragma once
// The map-choice screen: shows which of maps 2 to 5 are open, shows the lock panel for a
// closed map and starts loading an open one. Map 1 is always open.
#include "host/Component.h"

namespace host {
class Button;
}

namespace game {

class mapkontrol : public host::Component {
    HOST_COMPONENT(mapkontrol)
public:
    host::Object* map2 = nullptr;  // open-state displays, shown only when the map is open
    host::Object* map3 = nullptr;
    host::Object* map4 = nullptr;
    host::Object* map5 = nullptr;
    host::Object* locks = nullptr;    // lock panel for a closed map
    host::Object* loading = nullptr;  // loading overlay
    host::Button* mapbuton5 = nullptr;

    void awake() override;

    void sehiriki();
    void sehiruc();
    void sehirdort();
    void sehirbes();
    // Opens map 2 (a test action).
    void ikitest();

private:
    void choose(int map);
};

}  // namespace game
