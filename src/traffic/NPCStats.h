#pragma once
// A pedestrian that a traffic car can knock down: the hit turns its limbs into free
// physics bodies, takes away its colliders, root body, animation and walking, and, when
// `destroy` is set, removes it later and asks its spawn point for a replacement.
#include <vector>

#include "host/Component.h"

namespace host {
class Animator;
class Collider;
class PedestrianAnimation;
class PedestrianWalker;
class Rigidbody;
}  // namespace host

namespace game {

class NPCStats : public host::Component {
    HOST_COMPONENT(NPCStats)
public:
    host::Animator* anim = nullptr;
    host::Rigidbody* rigbody = nullptr;
    host::PedestrianWalker* passersby = nullptr;
    host::PedestrianAnimation* peopleController = nullptr;
    bool hit = false;
    bool destroy = false;
    float timeToDestroy = 0;
    float boundsMass = 1;
    std::vector<host::Rigidbody*> ragdollElements;
    std::vector<host::Collider*> col;

    void awake() override;
    void onTriggerEnter(host::Collider& other) override;
    void EnablePhysics();

private:
    host::Sequence removal();
};

}  // namespace game
