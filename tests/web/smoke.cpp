// Smoke test of the engine core in the browser build: a world with a component, a timed
// sequence, an event and a template copy runs its frames under node.
#include <cstdio>

#include "host/Registry.h"
#include "host/World.h"

namespace {

int failures = 0;
void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what);
        failures++;
    }
}

class Counter : public host::Component {
    HOST_COMPONENT(Counter)
    int frames = 0;
    int step = 1;
    bool sequenceDone = false;
    host::Event<int> ticked;
    void update() override {
        frames += step;
        ticked.raise(frames);
    }
    void start() override { startSequence(waitHalfSecond()); }
    host::Sequence waitHalfSecond() {
        co_await host::wait::seconds(0.5);
        sequenceDone = true;
    }
};

}  // namespace

int main() {
    host::Registry registry;
    registry.add<Counter>().field("step", &Counter::step);
    host::World world(&registry);
    host::Object* a = world.createObject("A");
    auto* counter = a->add<Counter>();
    counter->step = 2;
    int heard = 0;
    counter->ticked.add([&](int n) { heard = n; });
    for (int i = 0; i < 40; ++i) world.frame(0.02f);
    check(counter->frames == 80, "frame calls");
    check(heard == 80, "event delivery");
    check(counter->sequenceDone, "timed sequence");
    host::Object* copy = world.instantiate(*a);
    check(copy && copy->get<Counter>() && copy->get<Counter>()->step == 2, "template copy");
    world.destroy(a);
    world.frame(0.02f);
    check(world.find("A") == copy, "deferred destruction");
    std::printf("web smoke: %s\n", failures ? "FAILED" : "passed");
    return failures ? 1 : 0;
}
