#pragma once
// The speed readout of a driving screen: the driven vehicle's speed over the ground as
// "NN km/h", whichever controller moves it.
#include "host/Component.h"

namespace host {
class Label;
class Object;
}  // namespace host

namespace game {

class Speedometer : public host::Component {
    HOST_COMPONENT(Speedometer)
public:
    host::Label* label = nullptr;    // the Label on this object when unset
    host::Object* target = nullptr;  // the vehicle; the object tagged "Player" when unset

    void start() override;
    void update() override;

    int shownKmh() const { return shown_; }

private:
    int shown_ = -1;
};

}  // namespace game
