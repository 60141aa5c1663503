/*
 * One coroutine, launched by start, waits, gathers the markers into tf01 and then places the
 * copies in a single pass without further waits.
 */
#include "traffic/TrafficSystem.h"

#include <algorithm>

#include "host/Object.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/traffic/RoadAgent.h"

namespace game {

void TrafficSystem::start() {
    startSequence(spawn());
}

host::Sequence TrafficSystem::spawn() {
    co_await host::wait::seconds(5);
    tf01.clear();
    for (host::Object* o : world().allShown())
        if (o->name() == "TF-01") tf01.push_back(o);
    if (IaCars.empty()) co_return;
    const int last = static_cast<int>(IaCars.size()) - 1;
    for (host::Object* marker : tf01) {
        // With three models last is 2, and the clamp keeps even a drawn 3 inside the list.
        const int drawn = std::clamp(world().services().random.range(0, last + 1), 0, last);
        host::Object* model = IaCars[static_cast<std::size_t>(drawn)];
        // An empty slot in IaCars uses up the draw, and this marker gets no car.
        if (!model) continue;
        host::Object* copy = world().instantiate(*model);
        copy->setPosition(marker->position());
        copy->setRotation(marker->rotation());
        auto* car = copy->get<host::TrafficCar>();
        if (!car) car = copy->add<host::TrafficCar>();
        car->Init(marker->parent());
    }
}

}  // namespace game
