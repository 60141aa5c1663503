/*
 * Gathers the body's parts in awake() and holds them until a car's trigger contact. The hit then
 * hands the limbs to physics and shuts down whatever else would move the figure. With `destroy`
 * set, a delayed sequence queues a replacement and removes the object.
 */
#include "traffic/NPCStats.h"

#include "host/Object.h"
#include "host/World.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/traffic/Pedestrians.h"

namespace game {

void NPCStats::awake() {
    rigbody = object().get<host::Rigidbody>();
    anim = object().get<host::Animator>();
    passersby = object().get<host::PedestrianWalker>();
    peopleController = object().get<host::PedestrianAnimation>();
    // Appends to whatever the list already holds.
    for (host::Rigidbody* body : object().getInChildren<host::Rigidbody>(true))
        ragdollElements.push_back(body);
    if (rigbody) rigbody->mass = boundsMass;
    for (host::Rigidbody* body : ragdollElements)
        if (body) body->mass = boundsMass;
}

void NPCStats::onTriggerEnter(host::Collider& other) {
    // Testing `hit` keeps further contacts from starting a second removal; EnablePhysics() itself
    // does not test it.
    if (other.object().compareTag("Car") && !hit) EnablePhysics();
}

void NPCStats::EnablePhysics() {
    hit = true;
    for (host::Rigidbody* body : ragdollElements)
        if (body) body->setKinematic(false);
    for (host::Collider* c : col)
        if (c) world().destroy(c);
    if (rigbody) world().destroy(rigbody);
    if (anim) anim->setEnabled(false);
    // Disabled rather than destroyed, because removal() still reads its path after the wait.
    if (passersby) passersby->setEnabled(false);
    if (peopleController) peopleController->setEnabled(false);
    if (destroy) startSequence(removal());
}

host::Sequence NPCStats::removal() {
    co_await host::wait::seconds(timeToDestroy);
    if (passersby) {
        // No path or no spawn point means no replacement, but the object is still removed.
        host::WalkPath* path = passersby->movePath.walkPath;
        if (host::PedestrianSpawnPoint* spawn =
                path ? path->spawnPoint(passersby->movePath.wayNumber) : nullptr)
            spawn->QueueSpawn(host::PedestrianSpawnPoint::SpawnRequest{});
    }
    world().destroy(&object());
}

}  // namespace game
