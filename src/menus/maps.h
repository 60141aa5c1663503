#pragma once
// The in-map overlay switch: shows or hides the map overlay pieces (tagged "rawmap") and
// pauses or resumes the game.
#include <vector>

#include "host/Component.h"

namespace game {

class maps : public host::Component {
    HOST_COMPONENT(maps)
public:
    static constexpr const char* kTag = "rawmap";
    std::vector<host::Object*> W1P;  // the overlay pieces, found when the scene opens

    void awake() override;
    void ac();
    void kapat();
    void dur();
    void devam();
};

}  // namespace game
