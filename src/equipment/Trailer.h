#pragma once
// A trailer towed behind a vehicle's hitch point: its kingpin stays on the hitch and its
// axle is dragged after it, so it swings wide of the truck on turns and folds when the
// truck reverses, as a real trailer does. It moves its dynamic body by velocity on every
// physics step, so it still bumps into what lies in its way.
#include <string>

#include "host/Component.h"

namespace host {
class Object;
}

namespace game {

class Trailer : public host::Component {
    HOST_COMPONENT(Trailer)
public:
    host::Object* hitch = nullptr;    // the towing vehicle's hitch point; found on the player when unset
    std::string hitchName = "Hitch";  // the child of the player's vehicle looked for
    float length = 6;                 // kingpin to axle, metres

    // Places the trailer straight behind the hitch, in line with the vehicle.
    void Hitch();

    void onEnable() override;
    void fixedUpdate() override;

private:
    host::Object* findHitch() const;
};

}  // namespace game
