/*
 * Binds the traffic components to the registry under string names: data members as fields, methods
 * as operations, and accessor pairs as properties. Function templates hold the lists that related
 * classes share, and registerTraffic applies them to one concrete class after another, adding what
 * is particular to that class. The strings are the outward names and are separate from the C++
 * identifiers, so renaming a member leaves its registered name alone, while changing a string
 * breaks whoever looks it up.
 */
#include "traffic/TrafficRegistration.h"

#include "host/Registry.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Texture.h"
#include "host/traffic/Pedestrians.h"
#include "traffic/LampViews.h"
#include "traffic/NPCStats.h"
#include "traffic/SemaphoreMovementSide.h"
#include "traffic/SemaphoreSystems.h"
#include "traffic/TSemaphoreSystem.h"
#include "traffic/TrafficSystem.h"

namespace game {

namespace {
// The numbers must match SemaphoreSystem::FlickType, where CarGreen is 0, Arrow 1 and PeopleGreen
// 2. A value added there needs an entry here to have a name.
const host::EnumInfo kFlickType{"FlickType", {{"CarGreen", 0}, {"Arrow", 1}, {"PeopleGreen", 2}}};

// Binds what car lamps, pedestrian lamps and their common base share. Members are taken through T,
// so inherited ones resolve for each lamp class, and a class lacking one of them fails to compile.
template <class T>
void lampFields(host::ClassBuilder<T>& b) {
    b.field("greenMat", &T::greenMat)
        .field("redMat", &T::redMat)
        .field("greenG", &T::greenG)
        .field("redG", &T::redG)
        .field("mshG", &T::mshG)
        .field("mshR", &T::mshR)
        .op("ChangeGreen", &T::ChangeGreen)
        .op("ChangeRed", &T::ChangeRed)
        .op("ChangeGreenEmission", &T::ChangeGreenEmission);
}

// Serves the controllers from OneWaySemaphoreSystem downwards. It cannot take SemaphoreSystem
// itself, because curCarLights, peopleSemaphoreState and firstWayCarLights are declared one level
// below it.
template <class T>
void controllerFields(host::ClassBuilder<T>& b) {
    b.enumField("flickType", &T::flickType, kFlickType)
        .field("currentFlickCount", &T::currentFlickCount)
        .field("currentFlickRate", &T::currentFlickRate)
        .field("greenFlicking", &T::greenFlicking)
        .field("currentFlickerState", &T::currentFlickerState)
        .field("allPeopleLights", &T::allPeopleLights)
        .field("greenTime", &T::greenTime)
        .field("yellowTime", &T::yellowTime)
        .field("redTime", &T::redTime)
        .field("peopleTime", &T::peopleTime)
        .field("flickRate", &T::flickRate)
        .field("maxFlickCount", &T::maxFlickCount)
        .field("curCarLights", &T::curCarLights)
        .field("peopleSemaphoreState", &T::peopleSemaphoreState)
        .field("firstWayCarLights", &T::firstWayCarLights);
}

// Builds on controllerFields and adds the five members that StandardSemaphoreSystem declares, so a
// two-way controller needs this one call and not both.
template <class T>
void twoWayFields(host::ClassBuilder<T>& b) {
    controllerFields(b);
    b.field("semState", &T::semState)
        .field("cachedWay", &T::cachedWay)
        .field("secondWayCarLights", &T::secondWayCarLights)
        .field("arrowTime", &T::arrowTime)
        .field("blockFirstWay", &T::blockFirstWay);
}
}  // namespace

// Registers concrete classes only: SemaphoreSystem has pure virtual methods and cannot be created,
// so its fields appear under each class derived from it.
void registerTraffic(host::Registry& registry) {
    auto base = registry.add<TLGraphicsControl>();
    lampFields(base);
    auto car = registry.add<ViewCarSemaphore>();
    lampFields(car);
    // Yellow and arrow exist on car lamps alone, so they are added here and not in lampFields. The
    // yellow lamp gets no emission operation, unlike green and arrow.
    car.field("yellowMat", &ViewCarSemaphore::yellowMat)
        .field("arrowMat", &ViewCarSemaphore::arrowMat)
        .field("yellowG", &ViewCarSemaphore::yellowG)
        .field("arrowG", &ViewCarSemaphore::arrowG)
        .field("mshY", &ViewCarSemaphore::mshY)
        .field("mshA", &ViewCarSemaphore::mshA)
        .op("ChangeYellow", &ViewCarSemaphore::ChangeYellow)
        .op("ChangeArrow", &ViewCarSemaphore::ChangeArrow)
        .op("ChangeArrowEmission", &ViewCarSemaphore::ChangeArrowEmission);
    auto people = registry.add<ViewPeopleSemaphore>();
    lampFields(people);

    auto oneWay = registry.add<OneWaySemaphoreSystem>();
    controllerFields(oneWay);
    auto standard = registry.add<StandardSemaphoreSystem>();
    twoWayFields(standard);
    // Declares no data of its own, so the field list of StandardSemaphoreSystem covers it
    // completely.
    auto together = registry.add<TogetherArrowSemaphoreSystem>();
    twoWayFields(together);

    // Derives straight from host::Component and has no flickType, allPeopleLights or
    // peopleSemaphoreState, so controllerFields would not compile for it. Its 17 data members are
    // listed here one by one; a new member has to be added by hand.
    registry.add<TSemaphoreSystem>()
        .field("semState", &TSemaphoreSystem::semState)
        .field("currentFlickCount", &TSemaphoreSystem::currentFlickCount)
        .field("currentFlickRate", &TSemaphoreSystem::currentFlickRate)
        .field("greenFlicking", &TSemaphoreSystem::greenFlicking)
        .field("currentFlickerState", &TSemaphoreSystem::currentFlickerState)
        .field("curCarLights", &TSemaphoreSystem::curCarLights)
        .field("firstWayCarLights", &TSemaphoreSystem::firstWayCarLights)
        .field("secondWayCarLights", &TSemaphoreSystem::secondWayCarLights)
        .field("firstWayPeopleLights", &TSemaphoreSystem::firstWayPeopleLights)
        .field("secondWayPeopleLights", &TSemaphoreSystem::secondWayPeopleLights)
        .field("greenTime", &TSemaphoreSystem::greenTime)
        .field("yellowTime", &TSemaphoreSystem::yellowTime)
        .field("redTime", &TSemaphoreSystem::redTime)
        .field("peopleTime", &TSemaphoreSystem::peopleTime)
        .field("flickRate", &TSemaphoreSystem::flickRate)
        .field("arrowTime", &TSemaphoreSystem::arrowTime)
        .field("maxFlickCount", &TSemaphoreSystem::maxFlickCount);

    // The two properties go through functions instead of member pointers. Writing flicker calls
    // setFlicker, so whatever that setter does also happens for writes by name.
    // PassersbiesOnCrosswalk is computed by a call, and its setter is empty: a written value is
    // accepted and dropped.
    registry.add<SemaphoreMovementSide>()
        .field("passersbies", &SemaphoreMovementSide::passersbies)
        .field("arrowMoveState", &SemaphoreMovementSide::arrowMoveState)
        .field("forwardMoveState", &SemaphoreMovementSide::forwardMoveState)
        .field("peopleMoveState", &SemaphoreMovementSide::peopleMoveState)
        .property<bool>(
            "flicker", [](const SemaphoreMovementSide& s) { return s.flicker(); },
            [](SemaphoreMovementSide& s, const bool& on) { s.setFlicker(on); })
        .property<int>(
            "PassersbiesOnCrosswalk",
            [](const SemaphoreMovementSide& s) { return s.PassersbiesOnCrosswalk(); },
            [](SemaphoreMovementSide&, const int&) {})
        .field("carSemaphores", &SemaphoreMovementSide::carSemaphores)
        .field("peopleSemaphores", &SemaphoreMovementSide::peopleSemaphores);

    registry.add<NPCStats>()
        .field("anim", &NPCStats::anim)
        .field("rigbody", &NPCStats::rigbody)
        .field("passersby", &NPCStats::passersby)
        .field("peopleController", &NPCStats::peopleController)
        .field("hit", &NPCStats::hit)
        .field("destroy", &NPCStats::destroy)
        .field("timeToDestroy", &NPCStats::timeToDestroy)
        .field("boundsMass", &NPCStats::boundsMass)
        .field("ragdollElements", &NPCStats::ragdollElements)
        .field("col", &NPCStats::col)
        .op("EnablePhysics", &NPCStats::EnablePhysics);

    // IaCars has to be filled before the spawn sequence reads it. Anything stored in tf01
    // beforehand is lost, since that sequence clears the list and collects the markers itself.
    registry.add<TrafficSystem>().field("tf01", &TrafficSystem::tf01).field("IaCars", &TrafficSystem::IaCars);
}

}  // namespace game
