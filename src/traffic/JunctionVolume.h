#pragma once
// Marks traffic cars and cyclists as inside a junction or crossing while their bodies are in
// one of its trigger volumes. Bodies are known by their collider's tag and by the agent
// component on that object or its parents; a tagged body without the agent is ignored.
namespace host {
class Collider;
class PedestrianWalker;
}  // namespace host

namespace game {

void markVehicleInside(host::Collider& other, bool inside);
// The pedestrian walker of a body tagged "People", or null.
host::PedestrianWalker* pedestrianOf(host::Collider& other);

}  // namespace game
