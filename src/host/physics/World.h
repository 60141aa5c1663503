#pragma once
// The ground-plane physics world: bodies (static, kinematic, dynamic) carrying box, circle and
// capsule colliders with height ranges, stepped at a fixed rate with contact response, swept
// motion for fast bodies, and trigger and collision events in a deterministic order.
//
// Rules the game can rely on:
// - Values that are not finite or lie beyond a billion (metres, degrees, per second, kilograms)
//   are refused: such a pose, velocity, force or mass is ignored, such a shape is not added.
// - Ids are never reused. Calls with an unknown id do nothing; getters then return defaults.
// - Yaw is in degrees and turns +z toward +x; angular velocity is in degrees per second, same
//   sense. Positions are metres, velocities metres per second on the x-z plane.
// - Static bodies never move by themselves; kinematic bodies move only by setPose or by the
//   velocity their owner sets; dynamic bodies also get forces, impulses and contact pushes.
//   A body's centre of mass is its origin. setPose works for every body type (a teleport).
// - Shapes that only touch do not overlap, in the plane or in height.
// - Trigger events: a trigger collider reports every other enabled collider of another body,
//   except other triggers. Enter on the first step the two overlap, Stay on each later step
//   they still do, Exit on the first step they do not.
// - Disabling or removing a collider (or destroying its body) ends its trigger overlaps at once:
//   triggerOverlaps() stops listing them immediately, and their Exit events are delivered at
//   the front of the next step's trigger events, in the order of the calls that caused them.
//   Re-enabling a collider that is still inside gives a fresh Enter on the next step.
// - Collision events: one Enter when two solid colliders start to overlap, at least one of them
//   on a dynamic body. It is not repeated while they stay within contactMargin of each other;
//   after they part further, the next overlap reports again. Removing or disabling either
//   collider ends the contact.
// - Each step's events are sorted by collider ids (trigger id, then other id; for collisions
//   the lower id first). The same calls in the same order give bit-identical events and poses.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

#include "host/physics/Grid.h"
#include "host/physics/Shapes.h"
#include "host/physics/Vec2.h"

namespace host::physics {

using BodyId = uint32_t;
using ColliderId = uint32_t;
constexpr BodyId kNoBody = 0;
constexpr ColliderId kNoCollider = 0;

enum class BodyType : uint8_t { Static, Kinematic, Dynamic };

struct BodyDesc {
    BodyType type = BodyType::Dynamic;
    float x = 0, y = 0, z = 0, yaw = 0;
    float mass = 1;  // kilograms; values below 1 gram are raised to it
    bool freezeRotation = false;  // contacts never turn the body
    // Per second. A damped body slower than 0.1 mm/s (or turning slower than 0.1 mrad/s) stops.
    float linearDamping = 0, angularDamping = 0;
    uint64_t user = 0;
};

struct TriggerEvent {
    enum class Phase : uint8_t { Enter, Stay, Exit };
    Phase phase = Phase::Enter;
    ColliderId trigger = kNoCollider, other = kNoCollider;
    BodyId triggerBody = kNoBody, otherBody = kNoBody;
    uint64_t triggerUser = 0, otherUser = 0;          // collider user data
    uint64_t triggerBodyUser = 0, otherBodyUser = 0;  // body user data
};

struct CollisionEvent {
    ColliderId a = kNoCollider, b = kNoCollider;  // a < b
    BodyId bodyA = kNoBody, bodyB = kNoBody;
    uint64_t userA = 0, userB = 0;          // collider user data
    uint64_t bodyUserA = 0, bodyUserB = 0;  // body user data
    float pointX = 0, pointZ = 0;
    float normalX = 0, normalZ = 0;  // from a toward b
    float relativeSpeed = 0;         // closing speed along the normal as the contact began
};

struct WorldSettings {
    float cellSize = 8;          // broadphase cell, metres: about two car lengths
    float friction = 0.4f;       // contact friction coefficient
    float contactMargin = 0.01f;  // gap under which a touching pair still counts as in contact
    int velocityIterations = 8;
    int positionIterations = 4;
    // Every this many steps bodies and colliders are re-sorted in memory by where they are, so
    // neighbours sit near each other in memory (0: never). Results do not depend on it.
    int reorderInterval = 50;
};

struct QueryFilter {
    bool solids = true;
    bool triggers = false;
    BodyId ignoreBody = kNoBody;
};

struct RayHit {
    ColliderId collider = kNoCollider;
    BodyId body = kNoBody;
    float distance = 0;
    float pointX = 0, pointZ = 0;
    float normalX = 0, normalZ = 0;
};

class World {
public:
    explicit World(const WorldSettings& settings = {});

    // --- Bodies ---
    BodyId createBody(const BodyDesc& desc);
    // Removes the body and its colliders. The shared static body stays.
    void destroyBody(BodyId body);
    bool hasBody(BodyId body) const;
    // A static body at the origin for level geometry that has no body of its own: place its
    // colliders with the shape offset and yaw, heights are then absolute.
    BodyId staticBody() const { return staticBody_; }

    // Switching to static or kinematic stops the body at once (velocities and forces cleared).
    void setBodyType(BodyId body, BodyType type);
    BodyType bodyType(BodyId body) const;
    void setPose(BodyId body, float x, float y, float z, float yaw);
    Pose pose(BodyId body) const;
    // Ignored for static bodies.
    void setVelocity(BodyId body, float vx, float vz);
    Vec2 velocity(BodyId body) const;
    void setAngularVelocity(BodyId body, float degreesPerSecond);
    float angularVelocity(BodyId body) const;
    // Dynamic bodies only: a force acts over the next step, an impulse changes velocity at once.
    void addForce(BodyId body, float fx, float fz);
    void addImpulse(BodyId body, float jx, float jz);
    void setMass(BodyId body, float mass);
    float mass(BodyId body) const;
    void setFreezeRotation(BodyId body, bool freeze);
    void setDamping(BodyId body, float linear, float angular);
    uint64_t bodyUser(BodyId body) const;
    size_t bodyCount() const { return bodies_.size(); }

    // --- Colliders ---
    // kNoCollider if the body does not exist or the shape is refused.
    ColliderId addCollider(BodyId body, const ShapeDesc& shape);
    void removeCollider(ColliderId collider);
    // Changes where and how large the collider is on its body (a part that moves on its
    // vehicle), keeping its id, its contacts and its trigger overlaps.
    void setColliderShape(ColliderId collider, const ShapeDesc& shape);
    ShapeDesc colliderDesc(ColliderId collider) const;
    void setColliderEnabled(ColliderId collider, bool enabled);
    bool colliderEnabled(ColliderId collider) const;
    bool hasCollider(ColliderId collider) const;
    BodyId colliderBody(ColliderId collider) const;
    uint64_t colliderUser(ColliderId collider) const;
    // The collider placed at its body's current pose.
    WorldShape colliderShape(ColliderId collider) const;
    size_t colliderCount() const { return colliders_.size(); }

    // --- Stepping ---
    // dt in seconds (the engine uses a fixed 0.02). Negative dt counts as 0.
    void step(float dt);
    const std::vector<TriggerEvent>& triggerEvents() const { return triggerEvents_; }
    const std::vector<CollisionEvent>& collisionEvents() const { return collisionEvents_; }
    // Colliders inside the trigger as of the last step, less those disabled or removed since.
    std::vector<ColliderId> triggerOverlaps(ColliderId trigger) const;

    // --- Queries (current poses) ---
    // Enabled colliders overlapping the shape placed at the pose, ascending ids.
    std::vector<ColliderId> overlapShape(const ShapeDesc& shape, const Pose& pose,
                                         const QueryFilter& filter = {}) const;
    // Nearest collider hit by a ray along the plane at height y (colliders whose height range
    // contains y, ends included); dir need not be unit length. Ties go to the lower id.
    std::optional<RayHit> raycast(float x, float y, float z, float dirX, float dirZ, float maxDistance,
                                  const QueryFilter& filter = {}) const;

private:
    // A body's collider ids. Most bodies have one or two, kept inline so walking them does not
    // chase a heap pointer; the list is 16 bytes so a body stays within two cache lines.
    class IdList {
    public:
        IdList() = default;
        IdList(const IdList& o) { assign(o); }
        IdList(IdList&& o) noexcept { take(o); }
        IdList& operator=(const IdList& o) {
            if (this != &o) {
                release();
                assign(o);
            }
            return *this;
        }
        IdList& operator=(IdList&& o) noexcept {
            if (this != &o) {
                release();
                take(o);
            }
            return *this;
        }
        ~IdList() { release(); }

        const ColliderId* begin() const { return spilled() ? heap_ : inline_; }
        const ColliderId* end() const { return begin() + size_; }
        bool empty() const { return size_ == 0; }
        void push_back(ColliderId id) {
            if (size_ == capacity_) {
                uint32_t grown = capacity_ * 2;
                ColliderId* bigger = new ColliderId[grown];
                std::copy(begin(), end(), bigger);
                if (spilled()) delete[] heap_;
                heap_ = bigger;
                capacity_ = grown;
            }
            (spilled() ? heap_ : inline_)[size_++] = id;
        }
        void erase(ColliderId id) {
            ColliderId* first = spilled() ? heap_ : inline_;
            ColliderId* last = first + size_;
            ColliderId* at = std::find(first, last, id);
            if (at == last) return;
            std::copy(at + 1, last, at);
            --size_;
        }

    private:
        static constexpr uint32_t kInline = 2;
        bool spilled() const { return capacity_ > kInline; }
        void release() {
            if (spilled()) delete[] heap_;
            capacity_ = kInline;
            size_ = 0;
        }
        void assign(const IdList& o) {
            if (o.spilled()) {
                heap_ = new ColliderId[o.capacity_];
                std::copy(o.begin(), o.end(), heap_);
            } else {
                std::copy(o.inline_, o.inline_ + kInline, inline_);
            }
            size_ = o.size_;
            capacity_ = o.capacity_;
        }
        void take(IdList& o) {
            if (o.spilled()) {
                heap_ = o.heap_;
            } else {
                std::copy(o.inline_, o.inline_ + kInline, inline_);
            }
            size_ = o.size_;
            capacity_ = o.capacity_;
            o.capacity_ = kInline;
            o.size_ = 0;
        }
        uint32_t size_ = 0;
        uint32_t capacity_ = kInline;
        union {
            ColliderId inline_[kInline] = {};
            ColliderId* heap_;  // once there are more than kInline
        };
    };
    // Two cache lines: the first holds what every step reads, moving or not; the second what a
    // moving body and the solver add.
    struct alignas(64) Body {
        BodyId id = kNoBody;
        BodyType type = BodyType::Dynamic;
        bool fast = false;
        bool massDirty = true;
        bool freezeRotation = false;
        Vec2 vel;
        float angVel = 0;  // radians per second
        Vec2 force;
        float linearDamping = 0, angularDamping = 0;
        float thickness = 0;  // thinnest solid collider
        IdList colliders;
        Pose pose;
        Rot rot;
        float invMass = 1, invInertia = 0;
        float reach = 0;  // farthest collider point from the origin
        float mass = 1;
        uint32_t stamp = 0;
        uint64_t user = 0;
    };
    struct Collider {
        ColliderId id = kNoCollider;
        BodyId body = kNoBody;
        bool enabled = true;
        bool inGrid = false;  // filed in a grid under proxy
        bool trigger = false;
        uint32_t proxy = 0;
        Aabb box;  // bounds of shape
        WorldShape shape;
        ShapeDesc desc;
    };    // A collider as the broadphase sees it during one step.
    static constexpr uint8_t kTriggerFlag = 1;
    static constexpr uint8_t kDynamicFlag = 2;
    struct Proxy {
        Aabb box;
        float yLo = 0, yHi = 0;
        uint32_t collider = 0;  // index into colliders_, valid during the step only
        uint32_t body = 0;      // index into bodies_, same
        ColliderId id = kNoCollider;
        int32_t cellX = 0, cellZ = 0;  // grid cell of the box's low corner
        uint8_t flags = 0;
    };
    struct SolverContact {
        uint64_t key = 0;
        uint32_t a = 0, b = 0;  // collider indices, a has the lower id
        uint32_t bodyA = 0, bodyB = 0;
        Vec2 normal, point, rA, rB;
        float depth = 0;
        float normalMass = 0, tangentMass = 0;
        float normalImpulse = 0, tangentImpulse = 0;
    };

    Body* findBody(BodyId id);
    const Body* findBody(BodyId id) const;
    Collider* findCollider(ColliderId id);
    const Collider* findCollider(ColliderId id) const;
    void placeColliders(Body& body);
    // The same, finding the colliders from `cursor` on (see colliderIndex).
    void placeColliders(Body& body, uint32_t cursor);
    // Where collider `id` is stored. Colliders lie in their bodies' storage order, so a pass over
    // the bodies finds the next one where the last ended and need not look it up by id (a look
    // all over a table that outgrows the nearest cache in a large world).
    uint32_t colliderIndex(ColliderId id, uint32_t guess) const {
        return guess < colliders_.size() && colliders_[guess].id == id ? guess : colliderSlot_[id];
    }
    static void setShape(Collider& c, const WorldShape& shape) {
        c.shape = shape;
        c.box = bounds(shape);
    }
    void markLoose(const Collider& c);
    void refreshMass(Body& body);
    void endOverlaps(ColliderId id);
    // Keeps listed_ in step when a pair list is replaced.
    void relist(const std::vector<uint64_t>& before, const std::vector<uint64_t>& after);
    // Takes the pairs ended since the last step out of the pair lists.
    void sweepEnded();
    TriggerEvent makeTriggerEvent(TriggerEvent::Phase phase, ColliderId trigger, ColliderId other) const;
    void gatherCandidates(const Aabb& box, std::vector<ColliderId>& out) const;
    bool accepts(const QueryFilter& filter, const Collider& c) const;

    void makeProxy(Proxy& out, uint32_t colliderIndex, uint32_t bodyIndex, const Aabb& box) const;
    // Whether the broadphase hands the pair on: boxes and heights overlap, different bodies,
    // not two triggers, and two solids only when one of them is dynamic.
    static bool pairWanted(const Proxy& a, const Proxy& b) {
        if (!boxesOverlap(a.box, b.box) || !(a.yLo < b.yHi && b.yLo < a.yHi) || a.body == b.body) return false;
        int triggers = (a.flags & kTriggerFlag) + (b.flags & kTriggerFlag);
        return triggers == 1 || (triggers == 0 && ((a.flags | b.flags) & kDynamicFlag));
    }
    bool ownsPair(int32_t cellX, int32_t cellZ, const Aabb& a, const Aabb& b) const;
    // pairWanted(a, b) && ownsPair(cellX, cellZ, a.box, b.box).
    bool candidateKept(int32_t cellX, int32_t cellZ, const Proxy& a, const Proxy& b) const;
    // The entries of a crowded cell (many colliders at one spot, or many on one body) by kind,
    // each kind in order of bodies: of all the pairs of such a cell nearly all would be refused
    // for their kinds or for sharing a body, so only pairs that can be wanted are made.
    struct Crowd {
        enum Kind { kTriggers, kDynamicSolids, kOtherSolids, kKinds };
        std::vector<std::pair<uint32_t, uint32_t>> kinds[kKinds];  // (body, proxy) by body
        // Whether entries of these kinds are ever a wanted pair: a trigger meets any solid,
        // and two solids meet when one of them is dynamic.
        static constexpr bool meet(int a, int b) {
            if (a == kTriggers) return b != kTriggers;
            if (a == kOtherSolids) return b != kOtherSolids;
            return true;
        }
    };
    // A cell with more candidates than this takes the way of a crowd.
    static constexpr size_t kCrowdedCandidates = 2048;
    void sortCrowd(Crowd& crowd, const uint32_t* items, uint32_t count) const;
    // Calls f(proxyA, proxyB) for every pair among the entries of `moving`, and of `moving`
    // with those of `statics` (the moving one first), of kinds that can meet and of different
    // bodies; crowdPairCount says how many calls that makes.
    template <class F>
    static void crowdPairs(const Crowd& moving, const Crowd* statics, F&& f);
    static size_t crowdPairCount(const Crowd& moving, const Crowd* statics);
    Crowd crowd_, staticCrowd_;  // scratch for crowded cells
    void rebuildStatic();
    void reorder();
    void moveAndFile(float dt);
    void markMassDirty(Body& b) {
        if (!b.massDirty) dirtyBodies_.push_back(b.id);
        b.massDirty = true;
    }
    void sweepFastBodies(float dt);
    void findPairs();
    void narrowphase();
    void solve();
    void updateTriggers();
    TriggerEvent insideRecord(const Proxy& trigger, const Proxy& other) const;
    static bool byPair(const TriggerEvent& a, const TriggerEvent& b);

    WorldSettings settings_;
    std::vector<Body> bodies_;
    std::vector<uint32_t> bodySlot_;  // by id: index into bodies_
    std::vector<Collider> colliders_;
    std::vector<uint32_t> colliderSlot_;  // by id: index into colliders_
    BodyId staticBody_ = kNoBody;
    uint32_t stamp_ = 0;
    uint32_t staticPrefix_ = 0;  // bodies_ starts with this many static bodies

    Grid grid_;        // colliders of kinematic and dynamic bodies, rebuilt every step
    Grid staticGrid_;  // colliders of static bodies, rebuilt when one of them changes
    GridLayout layout_;  // shared by both grids
    bool staticDirty_ = true;
    uint32_t staticCount_ = 0;  // proxies_ starts with this many static ones
    float thinnest_ = std::numeric_limits<float>::infinity();  // no solid collider is thinner
    std::vector<BodyId> dirtyBodies_;  // mass properties to work out before the next step
    std::vector<TriggerEvent> staticInside_;  // overlaps among static colliders, by ids
    std::vector<Proxy> proxies_;
    std::vector<Aabb> gridBoxes_;
    std::vector<ColliderId> loose_;  // moved or added since the grid was built
    // Bodies that could tunnel this step, with their poses before the move.
    struct FastBody {
        uint32_t body = 0;  // index into bodies_
        Pose start;
    };
    std::vector<FastBody> fastBodies_;
    // Candidate pairs of this step: the first pairCount_ are wanted, the rest is room kept for
    // the next step.
    std::vector<std::pair<uint32_t, uint32_t>> pairs_;
    size_t pairCount_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> triggerPairs_;
    // A cell of this step's grid as the pair walk sees it: its moving and its static entries.
    struct PairCell {
        uint32_t begin = 0, count = 0, sBegin = 0, sCount = 0;
        int32_t cx = 0, cz = 0;
    };
    std::vector<PairCell> pairCells_;  // the cells by shape (see findPairs)
    std::vector<SolverContact> contacts_;
    std::vector<uint64_t> contactKeys_;
    std::vector<uint64_t> prevContacts_;  // solid pairs in contact, sorted
    std::vector<TriggerEvent> insideNow_;
    std::vector<std::pair<uint64_t, uint32_t>> insideOrder_;  // (trigger, other) key, index into insideNow_
    std::vector<uint64_t> nextInside_;
    // Scratch for sorting the lists above.
    std::vector<SolverContact> contactScratch_;
    std::vector<uint64_t> keyScratch_;
    std::vector<std::pair<uint64_t, uint32_t>> insideScratch_;
    std::vector<uint64_t> prevInside_;  // (trigger, other) pairs inside, sorted
    std::vector<uint32_t> listed_;      // by collider id: live entries of prevInside_ and prevContacts_ naming it
    // Pairs of the two lists ended by removals since the last step (still in the lists), and
    // the lists' pairs turned round, sorted, made when a removal first needs them.
    std::unordered_set<uint64_t> endedInside_, endedContacts_;
    std::vector<uint64_t> insideReversed_, contactsReversed_;
    bool reverseStale_ = true;
    std::vector<Vec2> corrections_;
    struct ReorderKey {
        uint64_t cell = 0;
        uint32_t id = 0;
        uint32_t index = 0;
        bool moving = false;
        uint8_t kind = 0;  // groups bodies a step treats alike within a row
    };
    std::vector<ReorderKey> reorderKeys_;
    std::vector<Body> bodyScratch_;
    std::vector<Collider> colliderScratch_;
    std::vector<uint32_t> scratch_;

    std::vector<TriggerEvent> pendingExits_;
    std::vector<TriggerEvent> triggerEvents_;
    std::vector<CollisionEvent> collisionEvents_;
};

}  // namespace host::physics
