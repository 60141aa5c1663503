#pragma once
// Fills a city map's roads with traffic once, five seconds after the scene starts: a copy
// of a randomly chosen traffic-car model on every spawn marker named "TF-01", handed to
// its traffic-car driver with the marker's road.
#include <vector>

#include "host/Component.h"

namespace game {

class TrafficSystem : public host::Component {
    HOST_COMPONENT(TrafficSystem)
public:
    std::vector<host::Object*> tf01;
    std::vector<host::Object*> IaCars;

    void start() override;

private:
    host::Sequence spawn();
};

}  // namespace game
