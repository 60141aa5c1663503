/*
 * Turns scene objects into a flat array of points with leg lengths, so followers can step by index
 * without touching the objects again. The points are a snapshot: a waypoint moved later has no
 * effect until the next rebuild.
 */
#include "host/traffic/WaypointContainer.h"

#include "host/Object.h"
#include "host/traffic/CrossingSignal.h"

namespace host {

CrossingSignal* CrossingSignal::on(const Object* object) {
    if (!object) return nullptr;
    for (auto& c : object->components())
        if (auto* s = dynamic_cast<CrossingSignal*>(c.get())) return s;
    return nullptr;
}

void WaypointContainer::awake() {
    rebuild();
}

void WaypointContainer::rebuild() {
    points_.clear();
    auto addPoint = [this](Object* o) {
        // Empty slots are skipped, so point indices can differ from indices in `waypoints`.
        if (!o) return;
        Point p;
        p.position = o->position();
        if (auto* stop = o->get<StopPoint>()) {
            p.signal = CrossingSignal::on(stop->signal);
            p.turn = stop->turn;
        }
        points_.push_back(p);
    };
    if (!waypoints.empty())
        for (Object* o : waypoints) addPoint(o);
    else if (Object* list = object().findChild("Waypoints"))
        for (auto& child : list->children()) addPoint(child.get());
    else
        for (auto& child : object().children()) addPoint(child.get());
    // A second pass, because the last leg of a loop needs the first point's position.
    for (int i = 0; i < count(); ++i) {
        const int n = next(i);
        Point& p = points_[static_cast<std::size_t>(i)];
        p.toNext = n < 0 ? 0 : distance(p.position, points_[static_cast<std::size_t>(n)].position);
    }
}

// With three points, 2 leads to 0 on a loop and to -1 on an open way; a lone point has no next.
int WaypointContainer::next(int index) const {
    if (index + 1 < count()) return index + 1;
    return loop && count() > 1 ? 0 : -1;
}

}  // namespace host
