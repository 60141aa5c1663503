#pragma once
// A trailer towed behind a vehicle's hitch point: its kingpin stays on the hitch and its
// axle is dragged after it, so it swings wide of the truck on turns and folds when the
// truck reverses, as a real trailer does. It moves its dynamic body by velocity on every
// physics step, so it still bumps into what lies in its way.
#include <string>

#include "host/Component.h"
#include "host/Math.h"

namespace host {
class Object;
}

namespace game {

class Trailer : public host::Component {
    HOST_COMPONENT(Trailer)
public:
    host::Object* hitch = nullptr;    // the towing vehicle's hitch point; found on the player when unset
    std::string hitchName = "Hitch";  // the child of the player's vehicle looked for
    // Where the hitch sits on a player vehicle that has no hitch child, in its own space.
    host::Vec3 hitchOffset{0, 1, -3.6f};
    float length = 6;  // kingpin to axle, metres

    // Places the trailer straight behind the hitch, in line with the vehicle.
    void Hitch();

    void onEnable() override;
    void fixedUpdate() override;

private:
    struct HitchPoint {
        host::Vec3 position;
        host::Vec3 forward;
    };
    // The hitch of the towing vehicle as it is now; false when there is no vehicle to follow.
    bool findHitch(HitchPoint& out);
};

}  // namespace game
