#include "host/physics/World.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace host::physics {

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;
constexpr float kMinMass = 0.001f;
// A damped body below these speeds is stopped outright (metres and radians per second).
constexpr float kRestSpeed = 1e-4f;
constexpr float kRestTurn = 1e-4f;
// Grid boxes are a little larger than the colliders so the small pushes of contact response
// and of setPose nudges do not take a collider out of what the grid has on file.
constexpr float kGridSlack = 0.1f;
// Fast bodies are swept in samples no longer than this share of the thinnest widths involved.
constexpr float kSweepShare = 0.9f;
constexpr int kSweepMaxSamples = 256;
constexpr int kSweepRefinements = 5;


// Sorts by a 64-bit key, keeping the order of equal keys, in one counting pass per byte in which
// the keys differ. A comparison sort of keys in no useful order mispredicts about every other
// branch, which in a large world costs more than the passes. Short lists, where the passes' fixed
// cost dominates, go to std::sort with less, which must give the same order (unique keys, or
// ties broken by the order they are listed in).
template <class T, class Key, class Less>
void radixSort(std::vector<T>& v, std::vector<T>& scratch, Key key, Less less) {
    constexpr size_t kShort = 96;
    const size_t n = v.size();
    if (n < 2) return;
    if (n < kShort) {
        std::sort(v.begin(), v.end(), less);
        return;
    }
    const uint64_t first = key(v[0]);
    uint64_t differ = 0;
    for (const T& x : v) differ |= key(x) ^ first;
    for (uint32_t shift = 0; shift < 64; shift += 8) {
        if (((differ >> shift) & 0xff) == 0) continue;
        uint32_t count[257] = {};
        for (const T& x : v) ++count[((key(x) >> shift) & 0xff) + 1];
        for (int d = 0; d < 256; ++d) count[d + 1] += count[d];
        scratch.resize(n);
        for (const T& x : v) scratch[count[(key(x) >> shift) & 0xff]++] = x;
        v.swap(scratch);
    }
}

// How many pairs ahead the pair loops ask for the memory they will read.
constexpr size_t kPrefetchAhead = 8;

// A hint to start loading memory that is about to be read; it changes no result.
inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

uint64_t pairKey(uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; }
uint32_t keyHigh(uint64_t k) { return uint32_t(k >> 32); }
uint32_t keyLow(uint64_t k) { return uint32_t(k); }

float wrapYaw(float yaw) {
    if (yaw >= -180.0f && yaw < 180.0f) return yaw;
    float w = std::fmod(yaw + 180.0f, 360.0f);
    if (w < 0) w += 360.0f;
    return w - 180.0f;
}

// Footprint area and polar moment per unit mass about the shape's own centre.
void massShape(const ShapeDesc& d, float& area, float& inertia) {
    switch (d.type) {
        case ShapeType::Box:
            area = 4 * d.halfX * d.halfZ;
            inertia = (d.halfX * d.halfX + d.halfZ * d.halfZ) / 3;
            break;
        case ShapeType::Circle:
            area = kPi * d.radius * d.radius;
            inertia = d.radius * d.radius / 2;
            break;
        default: {
            area = 4 * d.radius * d.halfLength + kPi * d.radius * d.radius;
            float outer = d.halfLength + d.radius;
            inertia = (d.radius * d.radius + outer * outer) / 3;
            break;
        }
    }
}

float boundingRadius(const ShapeDesc& d) {
    switch (d.type) {
        case ShapeType::Box:
            return std::sqrt(d.halfX * d.halfX + d.halfZ * d.halfZ);
        case ShapeType::Circle:
            return d.radius;
        default:
            return d.halfLength + d.radius;
    }
}

Pose lerpPose(const Pose& a, const Pose& b, float t) {
    float turn = wrapYaw(b.yaw - a.yaw);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, wrapYaw(a.yaw + turn * t)};
}

}  // namespace

World::World(const WorldSettings& settings) : settings_(settings) {
    if (!(settings_.cellSize > 0)) settings_.cellSize = 4;
    settings_.velocityIterations = std::max(settings_.velocityIterations, 1);
    settings_.positionIterations = std::max(settings_.positionIterations, 1);
    bodySlot_.push_back(kNone);
    colliderSlot_.push_back(kNone);
    listed_.push_back(0);
    BodyDesc ground;
    ground.type = BodyType::Static;
    staticBody_ = createBody(ground);
}

// --- input checks ---

namespace {
// Values the world can file: finite and within a billion metres (or degrees, or per second), so
// sums of them stay finite and grid cells stay whole numbers.
constexpr float kLargest = 1e9f;
bool sane(float v) { return std::fabs(v) <= kLargest; }  // false for NaN too
bool sanePose(float x, float y, float z, float yaw) { return sane(x) && sane(y) && sane(z) && sane(yaw); }
bool saneShape(const ShapeDesc& d) {
    return sane(d.offsetX) && sane(d.offsetZ) && sane(d.yaw) && sane(d.halfX) && sane(d.halfZ) && sane(d.radius) &&
           sane(d.halfLength) && sane(d.yMin) && sane(d.yMax);
}
}  // namespace

// --- lookup ---

World::Body* World::findBody(BodyId id) {
    if (id >= bodySlot_.size() || bodySlot_[id] == kNone) return nullptr;
    return &bodies_[bodySlot_[id]];
}

const World::Body* World::findBody(BodyId id) const {
    if (id >= bodySlot_.size() || bodySlot_[id] == kNone) return nullptr;
    return &bodies_[bodySlot_[id]];
}

World::Collider* World::findCollider(ColliderId id) {
    if (id >= colliderSlot_.size() || colliderSlot_[id] == kNone) return nullptr;
    return &colliders_[colliderSlot_[id]];
}

const World::Collider* World::findCollider(ColliderId id) const {
    if (id >= colliderSlot_.size() || colliderSlot_[id] == kNone) return nullptr;
    return &colliders_[colliderSlot_[id]];
}

// --- bodies ---

BodyId World::createBody(const BodyDesc& desc) {
    Body b;
    b.id = BodyId(bodySlot_.size());
    b.type = desc.type;
    // A pose that cannot be filed is ignored: the body starts at the origin.
    if (sanePose(desc.x, desc.y, desc.z, desc.yaw)) b.pose = {desc.x, desc.y, desc.z, desc.yaw};
    b.rot = rotationDeg(b.pose.yaw);
    b.mass = sane(desc.mass) ? std::max(desc.mass, kMinMass) : kMinMass;
    b.freezeRotation = desc.freezeRotation;
    b.linearDamping = sane(desc.linearDamping) ? std::max(desc.linearDamping, 0.0f) : 0.0f;
    b.angularDamping = sane(desc.angularDamping) ? std::max(desc.angularDamping, 0.0f) : 0.0f;
    b.user = desc.user;
    bodySlot_.push_back(uint32_t(bodies_.size()));
    dirtyBodies_.push_back(b.id);
    bodies_.push_back(std::move(b));
    return bodies_.back().id;
}

void World::destroyBody(BodyId id) {
    if (id == staticBody_) return;
    Body* b = findBody(id);
    if (!b) return;
    std::vector<ColliderId> owned(b->colliders.begin(), b->colliders.end());
    for (ColliderId c : owned) removeCollider(c);
    uint32_t slot = bodySlot_[id];
    if (slot != bodies_.size() - 1) {
        bodies_[slot] = std::move(bodies_.back());
        bodySlot_[bodies_[slot].id] = slot;
        if (slot < staticPrefix_ && bodies_[slot].type != BodyType::Static) staticPrefix_ = slot;
        // Static proxies outlive the step; keep the moved body's index in them current.
        for (ColliderId c : bodies_[slot].colliders) {
            const Collider& moved = colliders_[colliderSlot_[c]];
            if (moved.proxy < staticCount_ && proxies_[moved.proxy].id == c) proxies_[moved.proxy].body = slot;
        }
    }
    bodies_.pop_back();
    bodySlot_[id] = kNone;
    staticPrefix_ = std::min(staticPrefix_, uint32_t(bodies_.size()));
}

bool World::hasBody(BodyId id) const { return findBody(id) != nullptr; }

void World::setBodyType(BodyId id, BodyType type) {
    Body* b = findBody(id);
    if (!b || id == staticBody_) return;
    if (type != BodyType::Dynamic) {
        b->vel = {};
        b->angVel = 0;
        b->force = {};
    }
    if ((b->type == BodyType::Static) != (type == BodyType::Static) && !b->colliders.empty()) staticDirty_ = true;
    staticPrefix_ = std::min(staticPrefix_, bodySlot_[id]);
    b->type = type;
    markMassDirty(*b);
}

BodyType World::bodyType(BodyId id) const {
    const Body* b = findBody(id);
    return b ? b->type : BodyType::Static;
}

void World::setPose(BodyId id, float x, float y, float z, float yaw) {
    Body* b = findBody(id);
    if (!b || !sanePose(x, y, z, yaw)) return;
    b->pose = {x, y, z, yaw};
    b->rot = rotationDeg(yaw);
    placeColliders(*b);
    if (b->type == BodyType::Static && !b->colliders.empty()) staticDirty_ = true;
    for (ColliderId c : b->colliders) markLoose(*findCollider(c));
}

Pose World::pose(BodyId id) const {
    const Body* b = findBody(id);
    return b ? b->pose : Pose{};
}

void World::setVelocity(BodyId id, float vx, float vz) {
    Body* b = findBody(id);
    if (b && b->type != BodyType::Static && sane(vx) && sane(vz)) b->vel = {vx, vz};
}

Vec2 World::velocity(BodyId id) const {
    const Body* b = findBody(id);
    return b ? b->vel : Vec2{};
}

void World::setAngularVelocity(BodyId id, float degreesPerSecond) {
    Body* b = findBody(id);
    if (b && b->type != BodyType::Static && sane(degreesPerSecond)) b->angVel = degreesPerSecond * kDegToRad;
}

float World::angularVelocity(BodyId id) const {
    const Body* b = findBody(id);
    return b ? b->angVel * kRadToDeg : 0.0f;
}

void World::addForce(BodyId id, float fx, float fz) {
    Body* b = findBody(id);
    if (b && b->type == BodyType::Dynamic && sane(fx) && sane(fz)) b->force += Vec2{fx, fz};
}

void World::addImpulse(BodyId id, float jx, float jz) {
    Body* b = findBody(id);
    if (b && b->type == BodyType::Dynamic && sane(jx) && sane(jz)) b->vel += Vec2{jx, jz} * (1.0f / b->mass);
}

void World::setMass(BodyId id, float mass) {
    Body* b = findBody(id);
    if (!b || !sane(mass)) return;
    b->mass = std::max(mass, kMinMass);
    markMassDirty(*b);
}

float World::mass(BodyId id) const {
    const Body* b = findBody(id);
    return b ? b->mass : 0.0f;
}

void World::setFreezeRotation(BodyId id, bool freeze) {
    Body* b = findBody(id);
    if (!b) return;
    b->freezeRotation = freeze;
    markMassDirty(*b);
}

void World::setDamping(BodyId id, float linear, float angular) {
    Body* b = findBody(id);
    if (!b || !sane(linear) || !sane(angular)) return;
    b->linearDamping = std::max(linear, 0.0f);
    b->angularDamping = std::max(angular, 0.0f);
}

uint64_t World::bodyUser(BodyId id) const {
    const Body* b = findBody(id);
    return b ? b->user : 0;
}

void World::placeColliders(Body& body) {
    for (ColliderId id : body.colliders) {
        Collider& c = colliders_[colliderSlot_[id]];
        setShape(c, place(c.desc, body.pose, body.rot));
    }
}

void World::markLoose(const Collider& c) {
    if (!c.enabled) return;
    if (c.inGrid && proxies_[c.proxy].id == c.id && boxContains(inflate(proxies_[c.proxy].box, kGridSlack), c.box))
        return;
    loose_.push_back(c.id);
}

void World::refreshMass(Body& b) {
    float totalArea = 0, moment = 0;
    b.reach = 0;
    b.thickness = kInf;
    for (ColliderId id : b.colliders) {
        const Collider& c = colliders_[colliderSlot_[id]];
        float offset = std::sqrt(c.desc.offsetX * c.desc.offsetX + c.desc.offsetZ * c.desc.offsetZ);
        b.reach = std::max(b.reach, offset + boundingRadius(c.desc));
        if (c.trigger) continue;
        b.thickness = std::min(b.thickness, thickness(c.shape));
        float area, inertia;
        massShape(c.desc, area, inertia);
        totalArea += area;
        moment += area * (inertia + offset * offset);
    }
    // Mass spread over the solid footprints; a body without any counts as a 1 m square.
    float inertia = totalArea > 0 ? b.mass * moment / totalArea : b.mass / 6;
    bool dynamic = b.type == BodyType::Dynamic;
    b.invMass = dynamic ? 1.0f / b.mass : 0.0f;
    b.invInertia = dynamic && !b.freezeRotation && inertia > 0 ? 1.0f / inertia : 0.0f;
    b.massDirty = false;
    // Kept as the smallest seen; it is worked out afresh when storage is re-sorted.
    thinnest_ = std::min(thinnest_, b.thickness);
}

// --- colliders ---

ColliderId World::addCollider(BodyId bodyId, const ShapeDesc& shape) {
    Body* b = findBody(bodyId);
    if (!b || !saneShape(shape)) return kNoCollider;
    Collider c;
    c.id = ColliderId(colliderSlot_.size());
    c.body = bodyId;
    c.desc = shape;
    c.trigger = shape.trigger;
    setShape(c, place(shape, b->pose, b->rot));
    colliderSlot_.push_back(uint32_t(colliders_.size()));
    listed_.push_back(0);
    colliders_.push_back(c);
    b->colliders.push_back(c.id);
    markMassDirty(*b);
    // Far more colliders than the grid has buckets (a big scene just loaded): lay the grids out
    // afresh before the next step files them, or that step sorts crowded buckets.
    const bool outgrown = colliders_.size() > (size_t(2) << (layout_.bitsX + layout_.bitsZ));
    if (b->type == BodyType::Static || outgrown) staticDirty_ = true;
    loose_.push_back(c.id);
    return c.id;
}

void World::relist(const std::vector<uint64_t>& before, const std::vector<uint64_t>& after) {
    reverseStale_ = true;
    for (uint64_t key : before) {
        --listed_[keyHigh(key)];
        --listed_[keyLow(key)];
    }
    for (uint64_t key : after) {
        ++listed_[keyHigh(key)];
        ++listed_[keyLow(key)];
    }
}

// Pairs of a list whose other half is `id`: keys of `reversed` are (second, first) pairs.
void World::endOverlaps(ColliderId id) {
    // Most colliders touch nothing and need no look at the pair lists at all.
    if (listed_[id] == 0) return;
    if (reverseStale_) {
        auto reverse = [](const std::vector<uint64_t>& from, std::vector<uint64_t>& to) {
            to.clear();
            for (uint64_t key : from) to.push_back(pairKey(keyLow(key), keyHigh(key)));
            std::sort(to.begin(), to.end());
        };
        reverse(prevInside_, insideReversed_);
        reverse(prevContacts_, contactsReversed_);
        reverseStale_ = false;
    }
    // The pairs naming `id` on either side, found by range (a walk over every pair for every
    // removed collider made removing many colliders quadratic); they are struck out here and
    // swept from the lists once, at the next step.
    auto named = [id](const std::vector<uint64_t>& list, const std::vector<uint64_t>& reversed,
                      std::vector<uint64_t>& out) {
        out.clear();
        for (auto it = std::lower_bound(list.begin(), list.end(), pairKey(id, 0));
             it != list.end() && keyHigh(*it) == id; ++it)
            out.push_back(*it);
        for (auto it = std::lower_bound(reversed.begin(), reversed.end(), pairKey(id, 0));
             it != reversed.end() && keyHigh(*it) == id; ++it)
            out.push_back(pairKey(keyLow(*it), id));
        std::sort(out.begin(), out.end());
    };
    std::vector<uint64_t> keys;
    // Trigger overlaps end now; their exits wait for the next step's list, in pair order.
    named(prevInside_, insideReversed_, keys);
    for (uint64_t key : keys) {
        if (!endedInside_.insert(key).second) continue;
        pendingExits_.push_back(makeTriggerEvent(TriggerEvent::Phase::Exit, keyHigh(key), keyLow(key)));
        --listed_[keyHigh(key)];
        --listed_[keyLow(key)];
    }
    named(prevContacts_, contactsReversed_, keys);
    for (uint64_t key : keys) {
        if (!endedContacts_.insert(key).second) continue;
        --listed_[keyHigh(key)];
        --listed_[keyLow(key)];
    }
}

void World::sweepEnded() {
    if (endedInside_.empty() && endedContacts_.empty()) return;
    std::erase_if(prevInside_, [this](uint64_t key) { return endedInside_.count(key) != 0; });
    std::erase_if(prevContacts_, [this](uint64_t key) { return endedContacts_.count(key) != 0; });
    endedInside_.clear();
    endedContacts_.clear();
    reverseStale_ = true;
}

void World::removeCollider(ColliderId id) {
    Collider* c = findCollider(id);
    if (!c) return;
    endOverlaps(id);
    Body& b = *findBody(c->body);
    b.colliders.erase(id);
    markMassDirty(b);
    if (b.type == BodyType::Static) staticDirty_ = true;
    uint32_t slot = colliderSlot_[id];
    if (slot != colliders_.size() - 1) {
        colliders_[slot] = std::move(colliders_.back());
        const Collider& moved = colliders_[slot];
        colliderSlot_[moved.id] = slot;
        if (moved.proxy < staticCount_ && proxies_[moved.proxy].id == moved.id) proxies_[moved.proxy].collider = slot;
    }
    colliders_.pop_back();
    colliderSlot_[id] = kNone;
}

void World::setColliderShape(ColliderId id, const ShapeDesc& shape) {
    Collider* c = findCollider(id);
    if (!c) return;
    Body& b = *findBody(c->body);
    c->desc = shape;
    c->trigger = shape.trigger;
    setShape(*c, place(shape, b.pose, b.rot));
    markMassDirty(b);
    if (b.type == BodyType::Static) staticDirty_ = true;
    markLoose(*c);
}

ShapeDesc World::colliderDesc(ColliderId id) const {
    const Collider* c = findCollider(id);
    return c ? c->desc : ShapeDesc{};
}

void World::setColliderEnabled(ColliderId id, bool enabled) {
    Collider* c = findCollider(id);
    if (!c || c->enabled == enabled) return;
    if (!enabled) endOverlaps(id);
    c->enabled = enabled;
    if (findBody(c->body)->type == BodyType::Static) staticDirty_ = true;
    if (enabled) markLoose(*c);
}

bool World::colliderEnabled(ColliderId id) const {
    const Collider* c = findCollider(id);
    return c && c->enabled;
}

bool World::hasCollider(ColliderId id) const { return findCollider(id) != nullptr; }

BodyId World::colliderBody(ColliderId id) const {
    const Collider* c = findCollider(id);
    return c ? c->body : kNoBody;
}

uint64_t World::colliderUser(ColliderId id) const {
    const Collider* c = findCollider(id);
    return c ? c->desc.user : 0;
}

WorldShape World::colliderShape(ColliderId id) const {
    const Collider* c = findCollider(id);
    return c ? c->shape : WorldShape{};
}

TriggerEvent World::makeTriggerEvent(TriggerEvent::Phase phase, ColliderId trigger, ColliderId other) const {
    TriggerEvent e;
    e.phase = phase;
    e.trigger = trigger;
    e.other = other;
    const Collider& t = *findCollider(trigger);
    const Collider& o = *findCollider(other);
    e.triggerBody = t.body;
    e.otherBody = o.body;
    e.triggerUser = t.desc.user;
    e.otherUser = o.desc.user;
    e.triggerBodyUser = findBody(t.body)->user;
    e.otherBodyUser = findBody(o.body)->user;
    return e;
}

std::vector<ColliderId> World::triggerOverlaps(ColliderId trigger) const {
    std::vector<ColliderId> out;
    auto it = std::lower_bound(prevInside_.begin(), prevInside_.end(), pairKey(trigger, 0));
    for (; it != prevInside_.end() && keyHigh(*it) == trigger; ++it)
        if (!endedInside_.count(*it)) out.push_back(keyLow(*it));
    return out;
}

// --- stepping ---

void World::step(float dt) {
    dt = std::max(dt, 0.0f);
    sweepEnded();
    // Exits queued by calls since the last step lead this step's list.
    triggerEvents_.swap(pendingExits_);
    pendingExits_.clear();
    collisionEvents_.clear();
    if (settings_.reorderInterval > 0 && stamp_ % uint32_t(settings_.reorderInterval) == 0) reorder();
    ++stamp_;
    for (BodyId id : dirtyBodies_) {
        Body* b = findBody(id);
        if (b && b->massDirty) refreshMass(*b);
    }
    dirtyBodies_.clear();
    if (staticDirty_) rebuildStatic();
    moveAndFile(dt);
    sweepFastBodies(dt);
    findPairs();
    narrowphase();
    solve();
    updateTriggers();
    for (const FastBody& f : fastBodies_) bodies_[f.body].fast = false;
}


void World::reorder() {
    // Row by row over the grid's cells: the grid is then filled nearly front to back, and the
    // bodies and colliders a step compares sit close together in memory.
    const float inverse = 1.0f / settings_.cellSize;
    auto cellKey = [&](const Pose& p) {
        uint64_t x = uint32_t(Grid::cellAt(p.x, inverse)) ^ 0x80000000u;
        uint64_t z = uint32_t(Grid::cellAt(p.z, inverse)) ^ 0x80000000u;
        return (z << 32) | x;
    };
    auto byCell = [](const ReorderKey& a, const ReorderKey& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.id < b.id;
    };
    reorderKeys_.clear();
    // Static bodies go first: the per-step pass over bodies starts after them.
    for (uint32_t i = 0; i < bodies_.size(); ++i) {
        uint64_t k = cellKey(bodies_[i].pose);
        if (bodies_[i].type != BodyType::Static) k |= uint64_t(1) << 63;
        reorderKeys_.push_back({k, bodies_[i].id, i});
    }
    std::sort(reorderKeys_.begin(), reorderKeys_.end(), byCell);
    // Moved through buffers kept from one reorder to the next, so a large world does not fetch
    // fresh pages from the system every time.
    bodyScratch_.clear();
    bodyScratch_.reserve(bodies_.size());
    for (const ReorderKey& o : reorderKeys_) bodyScratch_.push_back(std::move(bodies_[o.index]));
    bodies_.swap(bodyScratch_);
    bodyScratch_.clear();
    staticPrefix_ = 0;
    for (uint32_t i = 0; i < bodies_.size(); ++i) {
        bodySlot_[bodies_[i].id] = i;
        if (staticPrefix_ == i && bodies_[i].type == BodyType::Static) ++staticPrefix_;
    }

    // Colliders by where they are, the same way.
    reorderKeys_.clear();
    for (uint32_t i = 0; i < colliders_.size(); ++i) {
        Pose at;
        at.x = colliders_[i].shape.c.x;
        at.z = colliders_[i].shape.c.z;
        reorderKeys_.push_back({cellKey(at), colliders_[i].id, i});
    }
    std::sort(reorderKeys_.begin(), reorderKeys_.end(), byCell);
    colliderScratch_.clear();
    colliderScratch_.reserve(colliders_.size());
    for (const ReorderKey& o : reorderKeys_) colliderScratch_.push_back(std::move(colliders_[o.index]));
    colliders_.swap(colliderScratch_);
    colliderScratch_.clear();
    for (uint32_t i = 0; i < colliders_.size(); ++i) colliderSlot_[colliders_[i].id] = i;
    // The static proxies hold storage indices; building them again also puts them in order.
    staticDirty_ = true;
    thinnest_ = kInf;
    for (const Body& b : bodies_) thinnest_ = std::min(thinnest_, b.thickness);
}

World::Proxy World::makeProxy(uint32_t index, uint32_t bodyIndex, const Aabb& box) const {
    const Collider& c = colliders_[index];
    Proxy p;
    p.box = inflate(box, settings_.contactMargin * 0.5f);
    p.yLo = c.shape.yLo;
    p.yHi = c.shape.yHi;
    p.collider = index;
    p.body = bodyIndex;
    p.id = c.id;
    // The same cell size the grids are laid out with.
    const float inverse = 1.0f / settings_.cellSize;
    p.cellX = Grid::cellAt(p.box.minX, inverse);
    p.cellZ = Grid::cellAt(p.box.minZ, inverse);
    p.flags = uint8_t((c.trigger ? kTriggerFlag : 0) |
                      (bodies_[bodyIndex].type == BodyType::Dynamic ? kDynamicFlag : 0));
    return p;
}

void World::rebuildStatic() {
    // Static colliders sit at the front of the proxy list with their own grid, rebuilt only when
    // one of them changes. Their overlaps with each other can only change then too.
    proxies_.clear();
    gridBoxes_.clear();
    for (uint32_t i = 0; i < colliders_.size(); ++i) {
        Collider& c = colliders_[i];
        if (bodies_[bodySlot_[c.body]].type != BodyType::Static) continue;
        if (!c.enabled) {
            c.inGrid = false;
            continue;
        }
        Proxy p = makeProxy(i, bodySlot_[c.body], c.box);
        c.proxy = uint32_t(proxies_.size());
        c.inGrid = true;
        proxies_.push_back(p);
        gridBoxes_.push_back(inflate(p.box, kGridSlack));
    }
    staticCount_ = uint32_t(proxies_.size());

    // Lay both grids out for everything that is enabled now, moving or not.
    const float inverse = 1.0f / settings_.cellSize;
    Aabb area{kInf, kInf, -kInf, -kInf};
    uint64_t entries = 0;
    for (const Collider& c : colliders_) {
        if (!c.enabled) continue;
        Aabb b = inflate(c.box, settings_.contactMargin * 0.5f + kGridSlack);
        area = merge(area, b);
        entries += uint64_t(int64_t(Grid::cellAt(b.maxX, inverse)) - Grid::cellAt(b.minX, inverse) + 1) *
                   uint64_t(int64_t(Grid::cellAt(b.maxZ, inverse)) - Grid::cellAt(b.minZ, inverse) + 1);
    }
    if (entries == 0) area = Aabb{};
    layout_ = Grid::plan(settings_.cellSize, area, entries);
    staticGrid_.build(gridBoxes_, layout_);
    staticDirty_ = false;

    staticInside_.clear();
    auto consider = [&](uint32_t i, uint32_t j) {
        const Proxy* a = &proxies_[i];
        const Proxy* b = &proxies_[j];
        if (!pairWanted(*a, *b)) return;
        if (b->flags & kTriggerFlag) std::swap(a, b);
        if (overlap(colliders_[a->collider].shape, colliders_[b->collider].shape))
            staticInside_.push_back(insideRecord(*a, *b));
    };
    const std::vector<uint32_t>& items = staticGrid_.entryItems();
    staticGrid_.forEachCell([&](int32_t cx, int32_t cz, uint32_t first, uint32_t count) {
        for (uint32_t i = first; i + 1 < first + count; ++i) {
            for (uint32_t j = i + 1; j < first + count; ++j) {
                if (ownsPair(cx, cz, proxies_[items[i]].box, proxies_[items[j]].box)) consider(items[i], items[j]);
            }
        }
    }, false);
    const std::vector<uint32_t>& big = staticGrid_.oversized();
    for (uint32_t o : big) {
        for (uint32_t p = 0; p < staticCount_; ++p) {
            if (p == o || (p < o && std::binary_search(big.begin(), big.end(), p))) continue;
            consider(o, p);
        }
    }
    std::sort(staticInside_.begin(), staticInside_.end(), byPair);
}

void World::moveAndFile(float dt) {
    fastBodies_.clear();
    proxies_.resize(staticCount_);
    grid_.begin(layout_);
    // One pass over the bodies: move, then file the colliders while they are still in cache.
    for (uint32_t i = staticPrefix_; i < bodies_.size(); ++i) {
        Body& b = bodies_[i];
        if (b.type == BodyType::Static) continue;
        if (b.type == BodyType::Dynamic) {
            if (b.force.x != 0 || b.force.z != 0) {
                b.vel += b.force * (b.invMass * dt);
                b.force = {};
            }
            // Damping only ever approaches zero; a body slower than this has come to rest.
            if (b.linearDamping > 0 && (b.vel.x != 0 || b.vel.z != 0)) {
                b.vel *= 1.0f / (1.0f + dt * b.linearDamping);
                if (lengthSq(b.vel) < kRestSpeed * kRestSpeed) b.vel = {};
            }
            if (b.angularDamping > 0 && b.angVel != 0) {
                b.angVel *= 1.0f / (1.0f + dt * b.angularDamping);
                if (std::fabs(b.angVel) < kRestTurn) b.angVel = 0;
            }
        }
        // Resting bodies are only read.
        if (b.vel.x != 0 || b.vel.z != 0 || b.angVel != 0) {
            const Pose before = b.pose;
            b.pose.x += b.vel.x * dt;
            b.pose.z += b.vel.z * dt;
            if (b.angVel != 0) {
                b.pose.yaw = wrapYaw(b.pose.yaw + b.angVel * kRadToDeg * dt);
                b.rot = rotationDeg(b.pose.yaw);
            }
            placeColliders(b);
            // Fast when one step could carry it past the thinnest solid in the world.
            float motion = (length(b.vel) + std::fabs(b.angVel) * b.reach) * dt;
            if (b.type == BodyType::Dynamic && b.thickness != kInf &&
                motion > kSweepShare * (b.thickness + thinnest_)) {
                b.fast = true;
                fastBodies_.push_back({i, before});
            }
        }
        Rot startRot;
        if (b.fast) startRot = rotationDeg(fastBodies_.back().start.yaw);
        for (ColliderId id : b.colliders) {
            uint32_t index = colliderSlot_[id];
            Collider& c = colliders_[index];
            if (!c.enabled) {
                c.inGrid = false;
                continue;
            }
            Aabb box = c.box;
            if (b.fast) box = merge(box, bounds(place(c.desc, fastBodies_.back().start, startRot)));
            // Written only on change, so a resting body's colliders stay clean in cache.
            uint32_t proxy = uint32_t(proxies_.size());
            if (c.proxy != proxy) c.proxy = proxy;
            if (!c.inGrid) c.inGrid = true;
            proxies_.push_back(makeProxy(index, i, box));
            grid_.add(inflate(proxies_.back().box, kGridSlack));
        }
    }
    // Sweeps see the bodies swept before them, so they go in id order, not storage order.
    std::sort(fastBodies_.begin(), fastBodies_.end(),
              [&](const FastBody& a, const FastBody& b) { return bodies_[a.body].id < bodies_[b.body].id; });
    grid_.finish(staticCount_);
    // Far more entries than buckets, or bodies wandered off a layout that had room for all: lay
    // the grids out afresh on the next step.
    if (grid_.entryCount() > 2 * grid_.bucketCount() || (grid_.wrapped() && layout_.fits)) staticDirty_ = true;
    loose_.clear();
}

void World::sweepFastBodies(float dt) {
    (void)dt;
    std::vector<uint32_t> own, candidates;
    std::vector<WorldShape> shapes;
    std::vector<float> startSeparation;
    for (const FastBody& fast : fastBodies_) {
        const uint32_t bi = fast.body;
        Body& b = bodies_[bi];
        own.clear();
        Aabb sweep{kInf, kInf, -kInf, -kInf};
        for (ColliderId id : b.colliders) {
            const Collider& c = colliders_[colliderSlot_[id]];
            if (!c.enabled || c.trigger) continue;
            own.push_back(colliderSlot_[id]);
            sweep = merge(sweep, proxies_[c.proxy].box);
        }
        if (own.empty()) continue;

        candidates.clear();
        grid_.visit(sweep, [&](uint32_t p) { candidates.push_back(p); });
        staticGrid_.visit(sweep, [&](uint32_t p) { candidates.push_back(p); });
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        size_t kept = 0;
        float thinnest = kInf;
        for (uint32_t p : candidates) {
            const Proxy& q = proxies_[p];
            if (q.body == bi || (q.flags & kTriggerFlag) || !boxesOverlap(q.box, sweep)) continue;
            candidates[kept++] = p;
            thinnest = std::min(thinnest, thickness(colliders_[q.collider].shape));
        }
        candidates.resize(kept);
        if (candidates.empty()) continue;

        float spacing = kSweepShare * (b.thickness + thinnest);
        float motion = (length(b.vel) + std::fabs(b.angVel) * b.reach) * dt;
        if (!(spacing > 0) || motion <= spacing) continue;
        int samples = std::min(kSweepMaxSamples, int(std::ceil(motion / spacing)));

        // Pairs already overlapping at the start only count as a hit when they sink deeper, so a
        // body resting against a wall cannot be launched through it.
        const Pose start = fast.start, end = b.pose;
        startSeparation.assign(own.size() * candidates.size(), 0.0f);
        Rot startRot = rotationDeg(start.yaw);
        for (size_t k = 0; k < own.size(); ++k) {
            WorldShape s = place(colliders_[own[k]].desc, start, startRot);
            for (size_t m = 0; m < candidates.size(); ++m) {
                startSeparation[k * candidates.size() + m] =
                    separation(s, colliders_[proxies_[candidates[m]].collider].shape);
            }
        }
        const float tolerance = settings_.contactMargin;
        auto hitsAt = [&](float t) {
            Pose p = lerpPose(start, end, t);
            Rot r = rotationDeg(p.yaw);
            for (size_t k = 0; k < own.size(); ++k) {
                WorldShape s = place(colliders_[own[k]].desc, p, r);
                for (size_t m = 0; m < candidates.size(); ++m) {
                    const WorldShape& other = colliders_[proxies_[candidates[m]].collider].shape;
                    if (!heightsOverlap(s, other)) continue;
                    float before = startSeparation[k * candidates.size() + m];
                    float limit = before < 0 ? before - tolerance : 0.0f;
                    if (separation(s, other) < limit) return true;
                }
            }
            return false;
        };
        for (int i = 1; i <= samples; ++i) {
            float hi = float(i) / float(samples);
            if (!hitsAt(hi)) continue;
            float lo = float(i - 1) / float(samples);
            for (int r = 0; r < kSweepRefinements; ++r) {
                float mid = (lo + hi) * 0.5f;
                if (hitsAt(mid)) {
                    hi = mid;
                } else {
                    lo = mid;
                }
            }
            // Stop at the first touch; the contact solver takes it from there.
            b.pose = lerpPose(start, end, hi);
            b.rot = rotationDeg(b.pose.yaw);
            placeColliders(b);
            break;
        }
    }
}

bool World::ownsPair(int32_t cx, int32_t cz, const Aabb& a, const Aabb& b) const {
    // A pair sharing several cells is taken only in the cell holding the low corner of the
    // overlap of their boxes.
    const float inverse = layout_.inverseCell;
    return Grid::cellAt(std::max(a.minX, b.minX), inverse) == cx && Grid::cellAt(std::max(a.minZ, b.minZ), inverse) == cz;
}

bool World::candidateKept(int32_t cx, int32_t cz, const Proxy& a, const Proxy& b) const {
    // pairWanted and ownsPair without branches: the same comparisons, combined bitwise.
    const Aabb& p = a.box;
    const Aabb& q = b.box;
    int boxes = int(p.minX <= q.maxX) & int(q.minX <= p.maxX) & int(p.minZ <= q.maxZ) & int(q.minZ <= p.maxZ);
    int heights = int(a.yLo < b.yHi) & int(b.yLo < a.yHi);
    int triggers = (a.flags & kTriggerFlag) + (b.flags & kTriggerFlag);
    int kinds = int(triggers == 1) | (int(triggers == 0) & int(((a.flags | b.flags) & kDynamicFlag) != 0));
    // Cells grow with the coordinate, so the cell of the overlap's low corner is the larger of
    // the two boxes' low-corner cells.
    int owned = int(std::max(a.cellX, b.cellX) == cx) & int(std::max(a.cellZ, b.cellZ) == cz);
    return (boxes & heights & int(a.body != b.body) & kinds & owned) != 0;
}

void World::findPairs() {
    const uint32_t first = staticCount_, end = uint32_t(proxies_.size());
    // One walk over this step's grid, cell by cell: each moving collider against those after it
    // in the cell, then against the static colliders filed in the same cell. The order pairs are
    // listed in does not matter: contacts and events are sorted by ids.
    // In a large world which candidates pass follows no pattern a branch predictor could learn,
    // so each candidate is written out and kept or not without a branch.
    const std::vector<uint32_t>& items = grid_.entryItems();
    const std::vector<uint32_t>& statics = staticGrid_.entryItems();
    const bool anyStatic = !statics.empty();
    const uint32_t* itemAt = items.data();
    const uint32_t* staticAt = statics.data();
    size_t found = 0;
    auto room = [&](size_t more) {
        if (pairs_.size() < found + more) pairs_.resize(std::max(found + more, 2 * pairs_.size()));
    };
    auto cell = [&](int32_t cx, int32_t cz, uint32_t begin, uint32_t count) {
        const uint32_t stop = begin + count;
        uint32_t sBegin = 0, sCount = 0;
        if (anyStatic) staticGrid_.findCell(cx, cz, sBegin, sCount);
        room(size_t(count) * (count - 1) / 2 + size_t(count) * sCount);
        std::pair<uint32_t, uint32_t>* out = pairs_.data();
        for (uint32_t i = begin; i < stop; ++i) {
            const uint32_t ia = itemAt[i];
            const Proxy& a = proxies_[ia];
            for (uint32_t j = i + 1; j < stop; ++j) {
                const uint32_t ib = itemAt[j];
                out[found] = {ia, ib};
                found += candidateKept(cx, cz, a, proxies_[ib]);
            }
            for (uint32_t j = sBegin; j < sBegin + sCount; ++j) {
                const uint32_t ib = staticAt[j];
                out[found] = {ia, ib};
                found += candidateKept(cx, cz, a, proxies_[ib]);
            }
        }
    };
    if (!items.empty() && !grid_.wrapped()) {
        const uint32_t* occupied = grid_.occupied();
        for (uint32_t n = 0; n < grid_.occupiedCount(); ++n) {
            const uint32_t b = occupied[n];
            const uint32_t begin = grid_.bucketBegin(b);
            cell(grid_.bucketCellX(b), grid_.bucketCellZ(b), begin, grid_.bucketBegin(b + 1) - begin);
        }
    } else {
        grid_.forEachCell(cell);
    }
    // Colliders too big for the grids meet everything by their boxes.
    const std::vector<uint32_t>& big = grid_.oversized();
    const std::vector<uint32_t>& staticBig = staticGrid_.oversized();
    for (uint32_t o : big) {
        for (uint32_t p = 0; p < end; ++p) {
            if (p == o || (p >= first && p < o && std::binary_search(big.begin(), big.end(), p))) continue;
            if (pairWanted(proxies_[o], proxies_[p])) {
                room(1);
                pairs_[found++] = {o, p};
            }
        }
    }
    for (uint32_t s : staticBig) {
        for (uint32_t p = first; p < end; ++p) {
            if (std::binary_search(big.begin(), big.end(), p)) continue;
            if (pairWanted(proxies_[s], proxies_[p])) {
                room(1);
                pairs_[found++] = {p, s};
            }
        }
    }
    pairCount_ = found;
}

void World::narrowphase() {
    contacts_.clear();
    triggerPairs_.clear();
    contactKeys_.clear();
    const float margin = settings_.contactMargin;
    for (size_t k = 0; k < pairCount_; ++k) {
        if (k + kPrefetchAhead < pairCount_) {
            const auto [pi, pj] = pairs_[k + kPrefetchAhead];
            prefetch(&colliders_[proxies_[pi].collider].shape);
            prefetch(&colliders_[proxies_[pj].collider].shape);
        }
        const auto [i, j] = pairs_[k];
        const Proxy* a = &proxies_[i];
        const Proxy* b = &proxies_[j];
        if ((a->flags | b->flags) & kTriggerFlag) {
            if (b->flags & kTriggerFlag) std::swap(a, b);
            triggerPairs_.emplace_back(uint32_t(a - proxies_.data()), uint32_t(b - proxies_.data()));
            continue;
        }
        if (a->id > b->id) std::swap(a, b);
        Contact c = collide(colliders_[a->collider].shape, colliders_[b->collider].shape);
        uint64_t key = pairKey(a->id, b->id);
        if (c.separation < 0) {
            SolverContact s;
            s.key = key;
            s.a = a->collider;
            s.b = b->collider;
            s.bodyA = a->body;
            s.bodyB = b->body;
            s.normal = c.normal;
            s.point = c.point;
            s.depth = -c.separation;
            contacts_.push_back(s);
            contactKeys_.push_back(key);
        } else if (c.separation <= margin && std::binary_search(prevContacts_.begin(), prevContacts_.end(), key)) {
            contactKeys_.push_back(key);
        }
    }
    // Each pair is listed once, so the keys are unique and the order is the same as any sort's.
    radixSort(contacts_, contactScratch_, [](const SolverContact& x) { return x.key; },
              [](const SolverContact& x, const SolverContact& y) { return x.key < y.key; });
    radixSort(contactKeys_, keyScratch_, [](uint64_t k) { return k; }, std::less<uint64_t>());

    for (SolverContact& s : contacts_) {
        const Body& A = bodies_[s.bodyA];
        const Body& B = bodies_[s.bodyB];
        s.rA = s.point - Vec2{A.pose.x, A.pose.z};
        s.rB = s.point - Vec2{B.pose.x, B.pose.z};
        Vec2 t = perp(s.normal);
        float rnA = cross(s.rA, s.normal), rnB = cross(s.rB, s.normal);
        float rtA = cross(s.rA, t), rtB = cross(s.rB, t);
        float kn = A.invMass + B.invMass + A.invInertia * rnA * rnA + B.invInertia * rnB * rnB;
        float kt = A.invMass + B.invMass + A.invInertia * rtA * rtA + B.invInertia * rtB * rtB;
        s.normalMass = kn > 0 ? 1.0f / kn : 0.0f;
        s.tangentMass = kt > 0 ? 1.0f / kt : 0.0f;
        if (std::binary_search(prevContacts_.begin(), prevContacts_.end(), s.key)) continue;
        const Collider& ca = colliders_[s.a];
        const Collider& cb = colliders_[s.b];
        Vec2 dv = (B.vel + spin(B.angVel, s.rB)) - (A.vel + spin(A.angVel, s.rA));
        CollisionEvent e;
        e.a = ca.id;
        e.b = cb.id;
        e.bodyA = ca.body;
        e.bodyB = cb.body;
        e.userA = ca.desc.user;
        e.userB = cb.desc.user;
        e.bodyUserA = A.user;
        e.bodyUserB = B.user;
        e.pointX = s.point.x;
        e.pointZ = s.point.z;
        e.normalX = s.normal.x;
        e.normalZ = s.normal.z;
        e.relativeSpeed = -dot(dv, s.normal);
        collisionEvents_.push_back(e);
    }
    relist(prevContacts_, contactKeys_);
    prevContacts_.swap(contactKeys_);
}

void World::solve() {
    const float friction = settings_.friction;
    for (int it = 0; it < settings_.velocityIterations; ++it) {
        for (SolverContact& s : contacts_) {
            Body& A = bodies_[s.bodyA];
            Body& B = bodies_[s.bodyB];
            // Normal: no bounce, only stop the approach.
            Vec2 dv = (B.vel + spin(B.angVel, s.rB)) - (A.vel + spin(A.angVel, s.rA));
            float lambda = -dot(dv, s.normal) * s.normalMass;
            float total = std::max(s.normalImpulse + lambda, 0.0f);
            lambda = total - s.normalImpulse;
            s.normalImpulse = total;
            Vec2 impulse = s.normal * lambda;
            A.vel -= impulse * A.invMass;
            A.angVel -= A.invInertia * cross(s.rA, impulse);
            B.vel += impulse * B.invMass;
            B.angVel += B.invInertia * cross(s.rB, impulse);

            // Friction, bounded by the normal impulse so far.
            Vec2 t = perp(s.normal);
            dv = (B.vel + spin(B.angVel, s.rB)) - (A.vel + spin(A.angVel, s.rA));
            float limit = friction * s.normalImpulse;
            float slide = -dot(dv, t) * s.tangentMass;
            float totalT = std::clamp(s.tangentImpulse + slide, -limit, limit);
            slide = totalT - s.tangentImpulse;
            s.tangentImpulse = totalT;
            impulse = t * slide;
            A.vel -= impulse * A.invMass;
            A.angVel -= A.invInertia * cross(s.rA, impulse);
            B.vel += impulse * B.invMass;
            B.angVel += B.invInertia * cross(s.rB, impulse);
        }
    }

    // Push overlapping bodies apart by their depths, shared by inverse mass. Iterated so a body
    // wedged between several others settles on a compromise instead of the last contact's say.
    corrections_.resize(bodies_.size());
    scratch_.clear();
    for (const SolverContact& s : contacts_) {
        for (uint32_t bi : {s.bodyA, s.bodyB}) {
            Body& b = bodies_[bi];
            if (b.invMass == 0 || b.stamp == stamp_) continue;
            b.stamp = stamp_;
            corrections_[bi] = {};
            scratch_.push_back(bi);
        }
    }
    if (scratch_.empty()) return;
    for (int it = 0; it < settings_.positionIterations; ++it) {
        for (const SolverContact& s : contacts_) {
            const Body& A = bodies_[s.bodyA];
            const Body& B = bodies_[s.bodyB];
            float w = A.invMass + B.invMass;
            if (w == 0) continue;
            Vec2 moved = (B.invMass > 0 ? corrections_[s.bodyB] : Vec2{}) -
                         (A.invMass > 0 ? corrections_[s.bodyA] : Vec2{});
            float remaining = s.depth - dot(moved, s.normal);
            if (remaining <= 0) continue;
            float lambda = remaining / w;
            if (A.invMass > 0) corrections_[s.bodyA] -= s.normal * (lambda * A.invMass);
            if (B.invMass > 0) corrections_[s.bodyB] += s.normal * (lambda * B.invMass);
        }
    }
    for (uint32_t bi : scratch_) {
        Body& b = bodies_[bi];
        Vec2 d = corrections_[bi];
        if (d.x == 0 && d.z == 0) continue;
        b.pose.x += d.x;
        b.pose.z += d.z;
        placeColliders(b);
        for (ColliderId id : b.colliders) markLoose(colliders_[colliderSlot_[id]]);
    }
}

TriggerEvent World::insideRecord(const Proxy& trigger, const Proxy& other) const {
    TriggerEvent e;
    e.trigger = trigger.id;
    e.other = other.id;
    const Collider& t = colliders_[trigger.collider];
    const Collider& o = colliders_[other.collider];
    e.triggerBody = t.body;
    e.otherBody = o.body;
    e.triggerUser = t.desc.user;
    e.otherUser = o.desc.user;
    e.triggerBodyUser = bodies_[trigger.body].user;
    e.otherBodyUser = bodies_[other.body].user;
    return e;
}

bool World::byPair(const TriggerEvent& a, const TriggerEvent& b) {
    return a.trigger != b.trigger ? a.trigger < b.trigger : a.other < b.other;
}

void World::updateTriggers() {
    // Everything an event needs is gathered here, in storage order; only then sorted by ids.
    insideNow_.clear();
    // The pairs' colliders and bodies lie all over storage in a large world: ask for those of a
    // few pairs ahead while testing this one.
    const size_t pairCount = triggerPairs_.size();
    for (size_t k = 0; k < pairCount; ++k) {
        if (k + kPrefetchAhead < pairCount) {
            const auto [pt, po] = triggerPairs_[k + kPrefetchAhead];
            for (const Proxy* p : {&proxies_[pt], &proxies_[po]}) {
                prefetch(&colliders_[p->collider]);
                prefetch(&colliders_[p->collider].desc);
                prefetch(&bodies_[p->body].user);
            }
        }
        const auto [t, o] = triggerPairs_[k];
        const Proxy& trigger = proxies_[t];
        const Proxy& other = proxies_[o];
        if (overlap(colliders_[trigger.collider].shape, colliders_[other.collider].shape))
            insideNow_.push_back(insideRecord(trigger, other));
    }
    insideNow_.insert(insideNow_.end(), staticInside_.begin(), staticInside_.end());
    // Sorted by small keys rather than moving the records themselves.
    insideOrder_.clear();
    for (uint32_t k = 0; k < insideNow_.size(); ++k)
        insideOrder_.emplace_back(pairKey(insideNow_[k].trigger, insideNow_[k].other), k);
    // Stable, so records listed twice keep their order as a sort by (key, index) would.
    radixSort(insideOrder_, insideScratch_, [](const std::pair<uint64_t, uint32_t>& x) { return x.first; },
              std::less<std::pair<uint64_t, uint32_t>>());

    size_t i = 0, j = 0;
    nextInside_.clear();
    while (i < prevInside_.size() || j < insideOrder_.size()) {
        uint64_t now = j < insideOrder_.size() ? insideOrder_[j].first : 0;
        if (j == insideOrder_.size() || (i < prevInside_.size() && prevInside_[i] < now)) {
            uint64_t k = prevInside_[i++];
            triggerEvents_.push_back(makeTriggerEvent(TriggerEvent::Phase::Exit, keyHigh(k), keyLow(k)));
            continue;
        }
        TriggerEvent e = insideNow_[insideOrder_[j++].second];
        if (!nextInside_.empty() && nextInside_.back() == now) continue;  // listed twice
        if (i < prevInside_.size() && prevInside_[i] == now) {
            ++i;
            e.phase = TriggerEvent::Phase::Stay;
        } else {
            e.phase = TriggerEvent::Phase::Enter;
        }
        triggerEvents_.push_back(e);
        nextInside_.push_back(now);
    }
    relist(prevInside_, nextInside_);
    prevInside_.swap(nextInside_);
}

// --- queries ---

void World::gatherCandidates(const Aabb& box, std::vector<ColliderId>& out) const {
    grid_.visit(box, [&](uint32_t p) { out.push_back(proxies_[p].id); });
    staticGrid_.visit(box, [&](uint32_t p) { out.push_back(proxies_[p].id); });
    out.insert(out.end(), loose_.begin(), loose_.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool World::accepts(const QueryFilter& filter, const Collider& c) const {
    if (!c.enabled || c.body == filter.ignoreBody) return false;
    return c.trigger ? filter.triggers : filter.solids;
}

std::vector<ColliderId> World::overlapShape(const ShapeDesc& shape, const Pose& at,
                                            const QueryFilter& filter) const {
    WorldShape q = place(shape, at);
    Aabb box = bounds(q);
    std::vector<ColliderId> candidates, out;
    gatherCandidates(box, candidates);
    for (ColliderId id : candidates) {
        const Collider* c = findCollider(id);
        if (!c || !accepts(filter, *c)) continue;
        if (boxesOverlap(box, c->box) && overlap(q, c->shape)) out.push_back(id);
    }
    return out;
}

std::optional<RayHit> World::raycast(float x, float y, float z, float dirX, float dirZ, float maxDistance,
                                     const QueryFilter& filter) const {
    Vec2 dir = normalized({dirX, dirZ});
    if (dir == Vec2{} || !(maxDistance >= 0)) return std::nullopt;
    Vec2 origin{x, z};
    Vec2 end = origin + dir * maxDistance;
    Aabb box{std::min(origin.x, end.x), std::min(origin.z, end.z), std::max(origin.x, end.x),
             std::max(origin.z, end.z)};
    std::vector<ColliderId> candidates;
    gatherCandidates(box, candidates);
    std::optional<RayHit> best;
    for (ColliderId id : candidates) {
        const Collider* c = findCollider(id);
        if (!c || !accepts(filter, *c)) continue;
        if (y < c->shape.yLo || y > c->shape.yHi || !boxesOverlap(box, c->box)) continue;
        float distance;
        Vec2 normal;
        if (!physics::raycast(c->shape, origin, dir, maxDistance, distance, normal)) continue;
        if (best && distance >= best->distance) continue;
        RayHit hit;
        hit.collider = id;
        hit.body = c->body;
        hit.distance = distance;
        Vec2 point = origin + dir * distance;
        hit.pointX = point.x;
        hit.pointZ = point.z;
        hit.normalX = normal.x;
        hit.normalZ = normal.z;
        best = hit;
    }
    return best;
}

}  // namespace host::physics
