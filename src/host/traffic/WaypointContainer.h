#pragma once
// The waypoints of one road or walkway, in driving order: its own `waypoints` list, or when
// that is empty the children of its child "Waypoints" (so other things, such as spawn
// markers, can sit below the road), or else its own children. Positions and stop lines are read once, when
// the container wakes; the way is closed (the last point leads back to the first) when `loop` is set.
#include <vector>

#include "host/Component.h"
#include "host/Math.h"

namespace host {

class CrossingSignal;

class WaypointContainer : public Component {
    HOST_COMPONENT(WaypointContainer)
public:
    struct Point {
        Vec3 position;
        InterfaceHandle<CrossingSignal> signal;  // the crossing whose stop line this point is
        bool turn = false;
        float toNext = 0;  // length of the leg to the next point
    };

    std::vector<Object*> waypoints;
    bool loop = true;

    void awake() override;
    // Reads the points again (after waypoints were moved or added).
    void rebuild();

    int count() const { return static_cast<int>(points_.size()); }
    const Point& point(int index) const { return points_[static_cast<std::size_t>(index)]; }
    // The index after `index`, or -1 past the end of an open way.
    int next(int index) const;

private:
    std::vector<Point> points_;
};

}  // namespace host
