#pragma once
// What a traffic agent reads from the crossing it is about to use: the go/stop states of
// the crossing's lamps and the pedestrians on it. The game's crosswalk sides provide it;
// a StopPoint on a waypoint names the crossing that governs the way past that point.
#include "host/Component.h"

namespace host {

class Object;

class CrossingSignal {
public:
    virtual ~CrossingSignal() = default;
    virtual bool ForwardMoveState() const = 0;
    virtual bool ArrowMoveState() const = 0;
    virtual bool PeopleMoveState() const = 0;
    virtual int PassersbiesOnCrosswalk() const = 0;
    virtual bool flicker() const = 0;

    // The first component on the object that is a crossing signal, or null.
    static CrossingSignal* on(const Object* object);
};

// Marks a waypoint (of a road or a walk path) as the stop line of a crossing: agents hold
// there while the crossing's lamps tell them to. `turn` means the way turns past this
// point, so cars obey the turn arrow instead of the straight-on green.
class StopPoint : public Component {
    HOST_COMPONENT(StopPoint)
public:
    Object* signal = nullptr;
    bool turn = false;
};

}  // namespace host
