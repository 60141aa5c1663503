/*
 * Enters the traffic components in a registry, giving their members and some methods the names
 * they are reached by. The car, traffic car and bicycle share one helper for the fields they
 * inherit from RoadAgent, then add their own inside flag. Member pointers tie each entry to its
 * class, so renaming a member breaks the build here, while the quoted names have to be kept in
 * step by hand.
 */
#include "host/traffic/TrafficAgentsRegistration.h"

#include "host/Registry.h"
#include "host/traffic/CrossingSignal.h"
#include "host/traffic/Pedestrians.h"
#include "host/traffic/RoadAgent.h"
#include "host/traffic/WaypointContainer.h"

namespace host {

namespace {
// Repeats the numbers of the enum in Pedestrians.h; a state added there needs an entry here too.
const EnumInfo kAnimationStates{"PedestrianAnimationState", {{"Idle", 0}, {"Walk", 1}, {"Run", 2}}};

// A template because each builder is tied to its concrete class. RoadAgent is abstract and is not
// registered itself; a new tunable in it is added once here for the three kinds.
template <class T>
void roadAgentFields(ClassBuilder<T>& b) {
    b.field("road", &T::road)
        .field("waypointIndex", &T::waypointIndex)
        .field("maxSpeed", &T::maxSpeed)
        .field("acceleration", &T::acceleration)
        .field("braking", &T::braking)
        .field("slowSpeed", &T::slowSpeed)
        .field("length", &T::length)
        .field("gap", &T::gap)
        .field("laneWidth", &T::laneWidth)
        .field("turnRate", &T::turnRate)
        .field("speed", &T::speed)
        .field("player", &T::player);
}
}  // namespace

void registerTrafficAgents(Registry& registry) {
    registry.add<StopPoint>().field("signal", &StopPoint::signal).field("turn", &StopPoint::turn);
    registry.add<WaypointContainer>()
        .field("waypoints", &WaypointContainer::waypoints)
        .field("loop", &WaypointContainer::loop)
        .op("rebuild", &WaypointContainer::rebuild);

    auto car = registry.add<AICarController>();
    roadAgentFields(car);
    car.field("INSIDE", &AICarController::INSIDE);
    // TrafficCar derives from AICarController, yet its fields are listed afresh, INSIDE included,
    // so a field added to the base car's entry must be repeated here.
    auto traffic = registry.add<TrafficCar>();
    roadAgentFields(traffic);
    traffic.field("INSIDE", &TrafficCar::INSIDE).op("Init", &TrafficCar::Init);
    auto bike = registry.add<BicycleController>();
    roadAgentFields(bike);
    bike.field("insideLight", &BicycleController::insideLight);

    registry.add<WalkPath>().field("ways", &WalkPath::ways).field("spawnPoints", &WalkPath::spawnPoints);
    // walkPath and wayNumber sit in the nested MovePath, out of reach of a plain member pointer,
    // hence the accessor pairs. Setting them leaves pointIndex alone; joinNearestPoint picks a
    // point on the new way.
    registry.add<PedestrianWalker>()
        .property<WalkPath*>(
            "walkPath", [](const PedestrianWalker& w) { return w.movePath.walkPath; },
            [](PedestrianWalker& w, WalkPath* const& p) { w.movePath.walkPath = p; })
        .property<int>(
            "wayNumber", [](const PedestrianWalker& w) { return w.movePath.wayNumber; },
            [](PedestrianWalker& w, const int& n) { w.movePath.wayNumber = n; })
        .field("pointIndex", &PedestrianWalker::pointIndex)
        .field("walkingSpeed", &PedestrianWalker::walkingSpeed)
        .field("runSpeed", &PedestrianWalker::runSpeed)
        .field("speed", &PedestrianWalker::speed)
        .field("turnRate", &PedestrianWalker::turnRate)
        .enumField("animationState", &PedestrianWalker::animationState, kAnimationStates)
        .enumField("lastAnimationState", &PedestrianWalker::lastAnimationState, kAnimationStates)
        .field("INSIDE", &PedestrianWalker::INSIDE)
        .field("RED", &PedestrianWalker::RED)
        .op("joinNearestPoint", &PedestrianWalker::joinNearestPoint);
    registry.add<Animator>()
        .enumField("clip", &Animator::clip, kAnimationStates)
        .field("speed", &Animator::speed)
        .field("strideRate", &Animator::strideRate)
        .field("phase", &Animator::phase);
    registry.add<PedestrianAnimation>()
        .field("walker", &PedestrianAnimation::walker)
        .field("animator", &PedestrianAnimation::animator);
    // The cast chooses between the two QueueSpawn overloads. This one takes no argument and queues
    // a request with a delay of 0.
    registry.add<PedestrianSpawnPoint>()
        .field("pedestrian", &PedestrianSpawnPoint::pedestrian)
        .field("walkPath", &PedestrianSpawnPoint::walkPath)
        .field("wayNumber", &PedestrianSpawnPoint::wayNumber)
        .field("spacing", &PedestrianSpawnPoint::spacing)
        .op("QueueSpawn", static_cast<void (PedestrianSpawnPoint::*)()>(&PedestrianSpawnPoint::QueueSpawn));
}

}  // namespace host
