/*
 * Mirrors the scene's colliders and rigidbodies in a physics world that knows them only by id, and
 * turns that world's results back into object poses and component calls. Enabling a collider only
 * queues it; the step attaches what is queued, pushes poses the game changed, advances the world,
 * writes simulated poses back and then delivers events. A collider without a usable Rigidbody gets
 * a static body of its own, listed in ownBodies_ and counted per object in freeColliders_. Each
 * body's record keeps the pose last exchanged with the world, which tells a move by the game from
 * one by the simulation.
 */
#include "host/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace host {

namespace {
// Position tolerance in world units; yaw is compared at ten times this, 0.001 degrees.
constexpr float kPoseSlack = 1e-4f;

// A NaN in either pose fails its comparison, so such poses count as different.
bool samePose(const physics::Pose& a, const physics::Pose& b) {
    return std::fabs(a.x - b.x) < kPoseSlack && std::fabs(a.y - b.y) < kPoseSlack &&
           std::fabs(a.z - b.z) < kPoseSlack && std::fabs(deltaAngle(a.yaw, b.yaw)) < kPoseSlack * 10;
}

// Heading in degrees about the vertical axis, with pitch and roll dropped: a facing of (0, 0, 1)
// gives 0 and (1, 0, 0) gives 90.
float yawOf(Quat q) {
    Vec3 f = q * Vec3::forward();
    if (std::fabs(f.x) < 1e-9f && std::fabs(f.z) < 1e-9f) f = q * Vec3::up() * -1.0f;  // facing straight up or down
    return std::atan2(f.x, f.z) * kRadToDeg;
}

enum Phase { kEnter, kStay, kExit };

// The collider's own object comes first, then its body's object. When both are the same object it
// is listed once, so its components are not called twice.
void collectTargets(Collider& c, std::vector<Object*>& out) {
    out.push_back(&c.object());
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->object() != &c.object()) out.push_back(&rb->object());
}
}  // namespace

PhysicsSystem::PhysicsSystem() = default;

// The components are not owned here, so their ids are zeroed: one that outlives the system then
// reads as not placed.
PhysicsSystem::~PhysicsSystem() {
    for (auto& [id, c] : colliders_) c->physicsId_ = 0;
    for (auto& [id, b] : bodies_)
        if (b.rigidbody) b.rigidbody->bodyId_ = 0;
}

physics::Pose PhysicsSystem::poseOf(const Object& o) const {
    Vec3 p = o.position();
    return {p.x, p.y, p.z, yawOf(o.rotation())};
}

namespace {
// Rider lists are reordered by removals and scene walks follow the hierarchy, so batches are
// sorted by id to make their order independent of both.
bool byPhysicsId(const Collider* a, const Collider* b) { return a->physicsId() < b->physicsId(); }
}  // namespace

// The owning body is looked up only when addPending runs, so objects can still be arranged until
// then. The queue holds a plain pointer, which colliderDisabled must clear before the collider
// goes away.
void PhysicsSystem::colliderEnabled(Collider& c) {
    if (c.queued_) return;
    c.queued_ = true;
    c.queueIndex_ = pending_.size();
    pending_.push_back(&c);
}

// Being queued and being placed are checked separately, since a placed collider can be queued as
// well.
void PhysicsSystem::colliderDisabled(Collider& c) {
    if (c.queued_) {
        pending_[c.queueIndex_] = nullptr;  // keeps the others' order and indices
        c.queued_ = false;
    }
    if (c.physicsId_) detach(c, true);
}

void PhysicsSystem::addRider(std::uint32_t body, Collider& c) {
    auto& riders = bodies_[body].riders;
    c.riderIndex_ = riders.size();
    riders.push_back(&c);
}

// Removes by moving the last rider into the gap, without a search: taking B out of A, B, C, D
// leaves A, D, C, and D's index becomes 1. The order of riders therefore means nothing.
void PhysicsSystem::removeRider(std::uint32_t body, Collider& c) {
    auto record = bodies_.find(body);
    if (record == bodies_.end()) return;
    auto& riders = record->second.riders;
    // A stale index must not remove some other collider.
    if (c.riderIndex_ >= riders.size() || riders[c.riderIndex_] != &c) return;
    riders[c.riderIndex_] = riders.back();
    riders[c.riderIndex_]->riderIndex_ = c.riderIndex_;
    riders.pop_back();
}

// Creates no world body itself; ensureBody does that when addPending attaches a collider to this
// Rigidbody.
void PhysicsSystem::bodyEnabled(Rigidbody& rb) {
    // Colliders already placed as static geometry move onto the new body. They are on its
    // object or below it, so only that part of the scene is searched, and only the objects
    // that hold such colliders are looked into: a body among thousands of components of one
    // object must not read them all.
    if (freeColliders_.empty()) return;
    // Gathered in full before the first detach, because detach edits the maps this walk reads and
    // its exit calls run component code.
    std::vector<Collider*> move;
    std::vector<Object*> todo{&rb.object()};
    while (!todo.empty()) {
        Object* o = todo.back();
        todo.pop_back();
        for (auto& child : o->children()) todo.push_back(child.get());
        // Objects under a nested Rigidbody resolve to that one and keep their colliders. Their
        // children are already on the list, so skipping here does not cut the walk short.
        if (!freeColliders_.count(o) || o->getInParent<Rigidbody>() != &rb) continue;
        for (auto& comp : o->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->physicsId_ && ownBodies_.count(c))
                move.push_back(c);
    }
    std::sort(move.begin(), move.end(), byPhysicsId);
    for (Collider* c : move) {
        detach(*c, true);
        colliderEnabled(*c);
    }
}

void PhysicsSystem::bodyDisabled(Rigidbody& rb) {
    if (!rb.bodyId_) return;
    auto record = bodies_.find(rb.bodyId_);
    std::vector<Collider*> riders;
    // A copy, because each detach takes its collider out of the record's own list.
    if (record != bodies_.end()) riders = record->second.riders;
    std::sort(riders.begin(), riders.end(), byPhysicsId);
    for (Collider* c : riders) {
        detach(*c, true);
        // A collider that stays switched on without its body becomes static geometry.
        if (c->isActiveAndEnabled()) colliderEnabled(*c);
    }
    // The body goes after its riders, since detach still asks the world which body each one is on.
    physics_.destroyBody(rb.bodyId_);
    bodies_.erase(rb.bodyId_);
    rb.bodyId_ = 0;
}

// Returns 0 for a destroyed or inactive Rigidbody, which makes attach fall back to a static body.
// An id the world no longer holds is replaced by a new body.
std::uint32_t PhysicsSystem::ensureBody(Rigidbody& rb) {
    if (rb.bodyId_ && physics_.hasBody(rb.bodyId_)) return rb.bodyId_;
    if (rb.destroyed() || !rb.object().activeInHierarchy()) return 0;
    physics::BodyDesc d;
    d.type = rb.kinematic_ ? physics::BodyType::Kinematic : physics::BodyType::Dynamic;
    physics::Pose p = poseOf(rb.object());
    d.x = p.x;
    d.y = p.y;
    d.z = p.z;
    d.yaw = p.yaw;
    d.mass = rb.mass;
    d.freezeRotation = rb.freezeRotation;
    d.linearDamping = rb.drag;
    d.angularDamping = rb.angularDrag;
    rb.bodyId_ = physics_.createBody(d);
    // The record starts with the pose just handed over, so the next sync sees no move unless the
    // object really moves.
    bodies_[rb.bodyId_] = {&rb.object(), &rb, p, {}};
    return rb.bodyId_;
}

// Expresses the collider in the frame of bodyPose, with the object's world scale applied to its
// dimensions.
physics::ShapeDesc PhysicsSystem::shapeOf(const Collider& c, const physics::Pose& bodyPose) const {
    const Object& o = c.object();
    const Vec3 s = o.lossyScale();
    // A mirrored object has negative scale, which would otherwise give negative half sizes.
    const float sx = std::fabs(s.x), sy = std::fabs(s.y), sz = std::fabs(s.z);
    physics::ShapeDesc d;
    d.trigger = c.trigger;
    float halfHeight = 0;
    switch (c.shape) {
        case Collider::Shape::Box:
            d.type = physics::ShapeType::Box;
            d.halfX = c.size.x * sx * 0.5f;
            d.halfZ = c.size.z * sz * 0.5f;
            halfHeight = c.size.y * sy * 0.5f;
            break;
        case Collider::Shape::Circle:
            d.type = physics::ShapeType::Circle;
            // A circle cannot stretch into an ellipse, so the larger ground scale wins: scales 2
            // and 3 with radius 0.5 give 1.5.
            d.radius = c.radius * std::max(sx, sz);
            halfHeight = c.height * sy * 0.5f;
            break;
        case Collider::Shape::Capsule:
            d.type = physics::ShapeType::Capsule;
            d.radius = c.radius * sx;
            // The half length excludes the caps: at scale 1, length 3 and radius 0.5 give 1.5 -
            // 0.5 = 1. A capsule shorter than its two caps gets 0 and is as round as a circle.
            d.halfLength = std::max(0.0f, c.length * sz * 0.5f - d.radius);
            halfHeight = c.height * sy * 0.5f;
            break;
    }
    const Vec3 worldCentre = o.transformPoint(c.center);
    const Quat bodyRotation = angleAxis(bodyPose.yaw, Vec3::up());
    // Undoes the body's position, then its yaw: a centre 2 along world x from a body with yaw 90
    // ends up with offsetZ 2 and offsetX 0.
    const Vec3 local = inverse(bodyRotation) * (worldCentre - Vec3(bodyPose.x, bodyPose.y, bodyPose.z));
    d.offsetX = local.x;
    d.offsetZ = local.z;
    d.yaw = deltaAngle(bodyPose.yaw, yawOf(o.rotation()));
    d.yMin = local.y - halfHeight;
    d.yMax = local.y + halfHeight;
    return d;
}

// On success the collider has an id and is listed in colliders_ and as a rider of its body; on
// refusal its id stays 0.
void PhysicsSystem::attach(Collider& c, Rigidbody* rb) {
    Object& o = c.object();
    std::uint32_t body = 0;
    if (rb && !rb->destroyed() && rb->object().activeInHierarchy()) body = ensureBody(*rb);
    physics::Pose bodyPose;
    if (body) {
        bodyPose = bodies_[body].written;
    } else {
        physics::BodyDesc sd;
        sd.type = physics::BodyType::Static;
        bodyPose = poseOf(o);
        sd.x = bodyPose.x;
        sd.y = bodyPose.y;
        sd.z = bodyPose.z;
        sd.yaw = bodyPose.yaw;
        body = physics_.createBody(sd);
        // The null rigidbody marks the body as static geometry, which writeBack skips.
        bodies_[body] = {&o, nullptr, bodyPose, {}};
        ownBodies_[&c] = body;
        ++freeColliders_[&o];
    }
    // A pose the physics refused (far off or not finite) left the body elsewhere: measured from
    // where the body really is, the collider's offset is refused too, instead of filing the
    // collider at the wrong place.
    const physics::Pose held = physics_.pose(body);
    if (!samePose(held, bodyPose)) bodyPose = held;
    c.physicsId_ = physics_.addCollider(body, shapeOf(c, bodyPose));
    if (c.physicsId_) {
        colliders_[c.physicsId_] = &c;
        addRider(body, c);
        // A collider on a different object from its Rigidbody can shift relative to the body, so
        // syncMovingParts checks it every step.
        if (rb && &rb->object() != &o) movingParts_.push_back(&c);
    } else if (auto own = ownBodies_.find(&c); own != ownBodies_.end()) {
        // A shape the physics refused (not finite, or absurdly large) leaves no body behind.
        dropOwnBody(own);
    }
}

// Undoes attach, and does nothing for a collider that is not placed.
void PhysicsSystem::detach(Collider& c, bool deliverExits) {
    const std::uint32_t id = c.physicsId_;
    if (!id) return;
    // Its pairs as a trigger, then as the other side, in the order of the pairs.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ended;
    // Pairs are sorted by their first id, so this visits just one run: with id 5 and pairs (4,9),
    // (5,2), (5,7), (6,1) it takes the middle two. insideByOther_ holds the same pairs swapped,
    // for the other direction.
    for (auto it = insidePairs_.lower_bound({id, 0}); it != insidePairs_.end() && it->first == id; ++it)
        ended.push_back(*it);
    for (auto it = insideByOther_.lower_bound({id, 0}); it != insideByOther_.end() && it->first == id; ++it)
        if (it->second != id) ended.push_back({it->second, id});
    std::sort(ended.begin(), ended.end());
    // The pairs are forgotten before any exit call goes out, so a detach started from within such
    // a call cannot report them again.
    for (auto& pair : ended) {
        insidePairs_.erase(pair);
        insideByOther_.erase({pair.second, pair.first});
    }
    std::erase_if(contacts_, [id](const auto& p) { return p.first == id || p.second == id; });
    // The leave calls go out while both colliders still exist; the physics world's own
    // late exit events for this collider are dropped below because it is unregistered.
    if (deliverExits) {
        for (auto& [trigger, other] : ended) {
            // Looked up afresh for each pair, because an earlier exit call may have unregistered
            // either side.
            auto t = colliders_.find(trigger);
            auto o = colliders_.find(other);
            if (t != colliders_.end() && o != colliders_.end()) sendTrigger(kExit, *t->second, *o->second);
        }
    }
    colliders_.erase(id);
    std::erase(movingParts_, &c);
    // Must precede removeCollider, while the world can still tell which body the collider is on.
    removeRider(physics_.colliderBody(id), c);
    physics_.removeCollider(id);
    c.physicsId_ = 0;
    if (auto own = ownBodies_.find(&c); own != ownBodies_.end()) dropOwnBody(own);
}

// The collider must still exist, as its object is the key into freeColliders_. An entry is removed
// when its count reaches 0, so bodyEnabled can take an empty map to mean there is nothing to move.
void PhysicsSystem::dropOwnBody(std::map<const Collider*, std::uint32_t>::iterator own) {
    physics_.destroyBody(own->second);
    bodies_.erase(own->second);
    if (auto count = freeColliders_.find(&own->first->object());
        count != freeColliders_.end() && --count->second == 0)
        freeColliders_.erase(count);
    ownBodies_.erase(own);
}

void PhysicsSystem::addPending() {
    std::vector<Collider*> pending;
    // Takes the whole batch, so queue indices start again from 0 and anything queued from here on
    // waits for the next call.
    pending.swap(pending_);
    // Each object's body is looked up once: thousands of colliders on one object would
    // otherwise each read all of its components.
    std::unordered_map<const Object*, Rigidbody*> owners;
    for (Collider* c : pending) {
        // A slot cleared by colliderDisabled.
        if (!c) continue;
        c->queued_ = false;
        if (!c->isActiveAndEnabled() || c->physicsId_) continue;
        auto owner = owners.find(&c->object());
        if (owner == owners.end()) owner = owners.emplace(&c->object(), c->attachedRigidbody()).first;
        attach(*c, owner->second);
    }
}

// Pushes only poses that differ from the last exchanged one, so bodies moved by the simulation
// alone are not set again.
void PhysicsSystem::syncToPhysics() {
    for (auto& [id, b] : bodies_) {
        const physics::Pose now = poseOf(*b.object);
        if (!samePose(now, b.written)) {
            physics_.setPose(id, now.x, now.y, now.z, now.yaw);
            b.written = now;
        }
    }
    // Comes after the bodies are placed, because offsets are measured from the world's body poses.
    syncMovingParts();
}

void PhysicsSystem::syncMovingParts() {
    for (Collider* c : movingParts_) {
        const std::uint32_t body = physics_.colliderBody(c->physicsId_);
        if (!physics_.hasBody(body)) continue;
        const physics::ShapeDesc now = shapeOf(*c, physics_.pose(body));
        const physics::ShapeDesc was = physics_.colliderDesc(c->physicsId_);
        // The same tolerances as samePose, so rounding noise does not replace the shape every
        // step.
        const bool moved = std::fabs(now.offsetX - was.offsetX) > kPoseSlack ||
                           std::fabs(now.offsetZ - was.offsetZ) > kPoseSlack ||
                           std::fabs(now.yMin - was.yMin) > kPoseSlack || std::fabs(now.yMax - was.yMax) > kPoseSlack ||
                           std::fabs(deltaAngle(now.yaw, was.yaw)) > kPoseSlack * 10;
        if (moved) physics_.setColliderShape(c->physicsId_, now);
    }
}

// Only dynamic bodies are written back; kinematic and static ones follow their objects.
void PhysicsSystem::writeBack() {
    for (auto& [id, b] : bodies_) {
        if (!b.rigidbody || b.rigidbody->kinematic_) continue;
        const physics::Pose p = physics_.pose(id);
        if (samePose(p, b.written)) continue;
        Object& o = *b.object;
        // The simulation moves things on the ground plane, so the object keeps its own height.
        const Vec3 at = o.position();
        o.setPosition({p.x, at.y, p.z});
        // Only the change in yaw is applied, about the world's vertical, which preserves the
        // object's pitch and roll: from yaw 30 to 50 it turns by 20.
        const float turn = deltaAngle(b.written.yaw, p.yaw);
        if (turn != 0) o.setRotation(angleAxis(turn, Vec3::up()) * o.rotation());
        // Records the height the object kept, not the world's, so the next sync does not take the
        // difference for a move by the game.
        b.written = {p.x, at.y, p.z, p.yaw};
    }
}

void PhysicsSystem::sendTrigger(int phase, Collider& trigger, Collider& other) {
    auto send = [phase](Collider& self, Collider& them) {
        std::vector<Object*> targets;
        collectTargets(self, targets);
        for (Object* o : targets) {
            // Walked by index with the size read each time, because a call may add or remove
            // components and invalidate an iterator.
            for (std::size_t i = 0; i < o->components().size(); ++i) {
                Component* comp = o->components()[i].get();
                if (!comp->isActiveAndEnabled()) continue;
                if (phase == kEnter)
                    comp->onTriggerEnter(them);
                else if (phase == kStay)
                    comp->onTriggerStay(them);
                else
                    comp->onTriggerExit(them);
            }
        }
    };
    send(trigger, other);
    send(other, trigger);
}

void PhysicsSystem::deliver() {
    // Copied, so that component calls that change the physics world do not disturb the loop.
    const std::vector<physics::TriggerEvent> triggers = physics_.triggerEvents();
    for (const auto& ev : triggers) {
        auto t = colliders_.find(ev.trigger);
        auto o = colliders_.find(ev.other);
        if (t == colliders_.end() || o == colliders_.end()) continue;
        const auto key = std::make_pair(ev.trigger, ev.other);
        switch (ev.phase) {
            case physics::TriggerEvent::Phase::Enter:
                // The pair is recorded before the call, so a component that switches a collider
                // off in response still gets the matching exit from detach.
                if (insidePairs_.insert(key).second) {
                    insideByOther_.insert({ev.other, ev.trigger});
                    sendTrigger(kEnter, *t->second, *o->second);
                }
                break;
            case physics::TriggerEvent::Phase::Stay:
                // Skips pairs whose enter was never delivered or that an earlier call has already
                // ended.
                if (insidePairs_.count(key)) sendTrigger(kStay, *t->second, *o->second);
                break;
            case physics::TriggerEvent::Phase::Exit:
                // Erasing succeeds only while the pair is recorded, so an exit already sent by
                // detach is not repeated.
                if (insidePairs_.erase(key)) {
                    insideByOther_.erase({ev.other, ev.trigger});
                    sendTrigger(kExit, *t->second, *o->second);
                }
                break;
        }
    }
    const std::vector<physics::CollisionEvent> collisions = physics_.collisionEvents();
    for (const auto& ev : collisions) {
        auto a = colliders_.find(ev.a);
        auto b = colliders_.find(ev.b);
        if (a == colliders_.end() || b == colliders_.end()) continue;
        Collider* ca = a->second;
        Collider* cb = b->second;
        auto send = [&](Collider& self, Collider& them, float nx, float nz) {
            Collision hit;
            hit.collider = &them;
            hit.object = &them.object();
            hit.rigidbody = them.attachedRigidbody();
            // Events carry a ground position only; the height is that of the receiving object.
            hit.point = {ev.pointX, self.object().position().y, ev.pointZ};
            hit.normal = {nx, 0, nz};
            hit.relativeSpeed = ev.relativeSpeed;
            std::vector<Object*> targets;
            collectTargets(self, targets);
            for (Object* o : targets)
                for (std::size_t i = 0; i < o->components().size(); ++i) {
                    Component* comp = o->components()[i].get();
                    if (comp->isActiveAndEnabled()) comp->onCollisionEnter(hit);
                }
        };
        // The event's normal points from a to b, and each side wants it pointing toward itself:
        // for (1, 0), a receives (-1, 0, 0) and b receives (1, 0, 0).
        send(*ca, *cb, -ev.normalX, -ev.normalZ);
        // The first call may have switched the other side off.
        if (colliders_.count(ev.a) && colliders_.count(ev.b)) send(*cb, *ca, ev.normalX, ev.normalZ);
    }
}

// Attaching first lets new colliders take part in this step. Events go last, so components see the
// updated poses and may detach colliders once the loops over bodies are done.
void PhysicsSystem::physicsStep(World&, float dt) {
    addPending();
    syncToPhysics();
    physics_.step(dt);
    writeBack();
    deliver();
}

// Answers from the recorded pairs, in order of the other collider's id; a trigger that is not
// placed yields an empty list.
std::vector<Collider*> PhysicsSystem::inside(const Collider& trigger) const {
    std::vector<Collider*> out;
    const std::uint32_t id = trigger.physicsId_;
    for (auto p = insidePairs_.lower_bound({id, 0}); id && p != insidePairs_.end() && p->first == id; ++p)
        if (auto it = colliders_.find(p->second); it != colliders_.end()) out.push_back(it->second);
    return out;
}

// The ray runs level at the origin's height, as direction.y is not used. On a miss the result is
// null and distance is left untouched.
Collider* PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, float* distance) const {
    auto hit = physics_.raycast(origin.x, origin.y, origin.z, direction.x, direction.z, maxDistance);
    if (!hit) return nullptr;
    auto it = colliders_.find(hit->collider);
    if (it == colliders_.end()) return nullptr;
    if (distance) *distance = hit->distance;
    return it->second;
}

}  // namespace host
