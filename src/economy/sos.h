#pragma once
// The SOS helper: keeps the objects tagged "Player" from when its scene starts, shows them
// again on demand and fills their vehicles' tanks.
#include <vector>

#include "host/Component.h"

namespace host {
class Object;
class VehicleController;
}  // namespace host

namespace game {

class sos : public host::Component {
    HOST_COMPONENT(sos)
public:
    static constexpr float kFill = 100;

    std::vector<host::Object*> W1P;  // the objects tagged "Player" at start

    void start() override;
    void ac();
    // 100 fuel into the vehicle of each object found, each vehicle once.
    void doldur();

    host::VehicleController* arackontrol() const { return arackontrol_.get(); }
    void setArackontrol(host::VehicleController* vehicle) { arackontrol_ = vehicle; }

private:
    host::Handle<host::VehicleController> arackontrol_;  // the vehicle filled last
};

}  // namespace game
