#pragma once
// The HUD's pointer to the parking bay: an arrow turned from the player's heading towards the
// parking zone of the level being played, and the distance to it.
#include "host/Component.h"

namespace host {
class Image;
class Label;
class Object;
}  // namespace host

namespace game {

class parket;

class BayArrow : public host::Component {
    HOST_COMPONENT(BayArrow)
public:
    host::Image* arrow = nullptr;     // drawn pointing up; turned towards the bay
    host::Label* distance = nullptr;  // "42 m"
    // Found when first needed: the vehicle tagged "Player" and the first shown parking zone.
    host::Object* player = nullptr;
    parket* bay = nullptr;

    void update() override;

    // Degrees the arrow turns counter-clockwise from straight ahead to point along `direction`
    // (world x/z) for a vehicle heading along `forward`.
    static float turnTowards(float forwardX, float forwardZ, float directionX, float directionZ);

private:
    float lookupWait_ = 0;  // seconds until the next search for what is missing
};

}  // namespace game
