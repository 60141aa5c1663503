#pragma once
// The map overlay switch: gathers the overlay pieces tagged "rawmap" when the level starts,
// hides them, and shows or hides them all on request.
#include <vector>

#include "host/Component.h"

namespace host {
class Object;
}

namespace game {

class finishmap : public host::Component {
    HOST_COMPONENT(finishmap)
public:
    std::vector<host::Object*> W1P;  // the overlay pieces

    void start() override;
    void kapat();
    void ac();

private:
    void showAll(bool shown);
};

}  // namespace game
