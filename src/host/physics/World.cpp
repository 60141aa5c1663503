// The world's bodies and colliders, what a step runs in which order, and queries between steps.
#include "host/physics/World.h"

#include <algorithm>
#include <cmath>

#include "host/physics/WorldCommon.h"

namespace host::physics {

using namespace detail;

namespace {

constexpr float kDegToRad = kPi / 180.0f;
// Floor for every stored mass, so 1 / mass stays finite: no inverse mass gets above about 1000.
constexpr float kMinMass = 0.001f;

// Footprint area and polar moment per unit mass about the shape's own centre.
void massShape(const ShapeDesc& d, float& area, float& inertia) {
    // Sizes are half extents, so a box's polar moment (w² + h²) / 12 becomes (halfX² + halfZ²) /
    // 3. With halves 1 and 2 the area is 8 and the moment per unit mass 5/3.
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
            // A capsule's area is its middle rectangle plus two half discs. The moment is
            // simplified to that of the rectangle enclosing the capsule: radius 0.5 and halfLength
            // 1 give (0.25 + 2.25) / 3 = 0.83.
            area = 4 * d.radius * d.halfLength + kPi * d.radius * d.radius;
            float outer = d.halfLength + d.radius;
            inertia = (d.radius * d.radius + outer * outer) / 3;
            break;
        }
    }
}

// Farthest distance from the shape's own centre to its edge. It holds for any yaw, so refreshMass
// can add the offset length to it without knowing the orientation.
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

}  // namespace

World::World(const WorldSettings& settings) : settings_(settings) {
    // Written as a negated test so that NaN falls back to 4 along with zero and negative sizes.
    if (!(settings_.cellSize > 0)) settings_.cellSize = 4;
    settings_.velocityIterations = std::max(settings_.velocityIterations, 1);
    settings_.positionIterations = std::max(settings_.positionIterations, 1);
    // Entry 0 of the id tables is a permanent blank. It makes the first real id 1, so kNoBody and
    // kNoCollider (both 0) can never find anything.
    bodySlot_.push_back(kNone);
    colliderSlot_.push_back(kNone);
    listed_.push_back(0);
    BodyDesc ground;
    ground.type = BodyType::Static;
    // Has to follow the blank entries above, because createBody takes the new id from the length
    // of bodySlot_.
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
    // Ids past the table and ids whose slot was set to kNone both give null. The pointer is into
    // bodies_, so hold it only until bodies are added, removed or re-sorted.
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
    // The table keeps an entry for destroyed bodies too, so its length is an id that has not been
    // handed out before.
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
    // Queued directly rather than through markMassDirty: a new Body already has massDirty set, and
    // markMassDirty would take that to mean it is in the queue.
    dirtyBodies_.push_back(b.id);
    bodies_.push_back(std::move(b));
    return bodies_.back().id;
}

void World::destroyBody(BodyId id) {
    if (id == staticBody_) return;
    Body* b = findBody(id);
    if (!b) return;
    // Works from a copy because removeCollider erases from the body's own list, which would upset
    // a loop walking it.
    std::vector<ColliderId> owned(b->colliders.begin(), b->colliders.end());
    for (ColliderId c : owned) removeCollider(c);
    uint32_t slot = bodySlot_[id];
    // The last body fills the gap, which keeps bodies_ dense: destroying slot 1 of 5 moves slot 4
    // into slot 1. The moved body keeps its id, so only its table entry changes.
    if (slot != bodies_.size() - 1) {
        bodies_[slot] = std::move(bodies_.back());
        bodySlot_[bodies_[slot].id] = slot;
        // The first staticPrefix_ bodies must all be static. A moving body dropped into that range
        // ends the prefix just before it.
        if (slot < staticPrefix_ && bodies_[slot].type != BodyType::Static) staticPrefix_ = slot;
        // Static proxies outlive the step; keep the moved body's index in them current.
        for (ColliderId c : bodies_[slot].colliders) {
            // A collider's proxy number can be out of date, so it is trusted only if it lies in
            // the static range and the proxy there still carries this collider's id.
            const Collider& moved = colliders_[colliderSlot_[c]];
            if (moved.proxy < staticCount_ && proxies_[moved.proxy].id == c) proxies_[moved.proxy].body = slot;
        }
    }
    bodies_.pop_back();
    bodySlot_[id] = kNone;
    // If the prefix reached to the end of the array, removing a body leaves it one too long.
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
    // Static colliders are filed in a grid of their own, so only a change into or out of Static
    // calls for a rebuild. Switching between kinematic and dynamic does not.
    if ((b->type == BodyType::Static) != (type == BodyType::Static) && !b->colliders.empty()) staticDirty_ = true;
    // Cuts the prefix at this body whatever the new type: with a prefix of 10, changing slot 3
    // leaves 3. A prefix that is too short is still true; one that is too long is not.
    staticPrefix_ = std::min(staticPrefix_, bodySlot_[id]);
    b->type = type;
    // The inverse mass and inertia depend on the type, being zero for anything but a dynamic body.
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
    // Must come before markLoose, which compares each collider's freshly placed box with the one
    // filed in the grid.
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
    // Stored in radians so the solver can use it directly with spin and cross; angularVelocity
    // converts back.
    if (b && b->type != BodyType::Static && sane(degreesPerSecond)) b->angVel = degreesPerSecond * kDegToRad;
}

float World::angularVelocity(BodyId id) const {
    const Body* b = findBody(id);
    return b ? b->angVel * kRadToDeg : 0.0f;
}

void World::addForce(BodyId id, float fx, float fz) {
    Body* b = findBody(id);
    // Calls add up, so several forces can be applied before one step.
    if (b && b->type == BodyType::Dynamic && sane(fx) && sane(fz)) b->force += Vec2{fx, fz};
}

void World::addImpulse(BodyId id, float jx, float jz) {
    Body* b = findBody(id);
    // Divides by mass rather than using invMass, which may be stale until the next step refreshes
    // it. An impulse of 10 on 2 kg adds 5 m/s.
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
    // Freezing takes effect through invInertia, which refreshMass sets to zero for a frozen body.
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

void World::placeColliders(Body& body, uint32_t cursor) {
    for (ColliderId id : body.colliders) {
        // Each collider is expected right after the previous one. A wrong guess costs a table
        // lookup, not a wrong result, since colliderIndex checks the id.
        cursor = colliderIndex(id, cursor);
        Collider& c = colliders_[cursor++];
        setShape(c, place(c.desc, body.pose, body.rot));
    }
}

void World::placeColliders(Body& body) {
    for (ColliderId id : body.colliders) {
        Collider& c = colliders_[colliderSlot_[id]];
        setShape(c, place(c.desc, body.pose, body.rot));
    }
}

void World::markLoose(const Collider& c) {
    // Queries reject disabled colliders anyway; setColliderEnabled calls this again when one is
    // switched on.
    if (!c.enabled) return;
    // A small move needs no entry: while the new box stays inside the filed box grown by
    // kGridSlack, the grid entry still serves. The id comparison catches a proxy number that now
    // belongs to another collider.
    if (c.inGrid && proxies_[c.proxy].id == c.id && boxContains(inflate(proxies_[c.proxy].box, kGridSlack), c.box))
        return;
    // The same id may be listed several times; gatherCandidates drops the repeats.
    loose_.push_back(c.id);
}

void World::refreshMass(Body& b) {
    float totalArea = 0, moment = 0;
    b.reach = 0;
    // Stays infinite for a body with no solid collider, so such a body does not lower thinnest_.
    b.thickness = kInf;
    for (ColliderId id : b.colliders) {
        const Collider& c = colliders_[colliderSlot_[id]];
        float offset = std::sqrt(c.desc.offsetX * c.desc.offsetX + c.desc.offsetZ * c.desc.offsetZ);
        b.reach = std::max(b.reach, offset + boundingRadius(c.desc));
        // Triggers count toward reach, but add neither mass nor thickness.
        if (c.trigger) continue;
        b.thickness = std::min(b.thickness, thickness(c.shape));
        float area, inertia;
        massShape(c.desc, area, inertia);
        totalArea += area;
        // Parallel axis rule, weighted by area. Two 1 m squares centred 1 m either side of the
        // origin give 2 * (1/6 + 1) = 2.33 over an area of 2, so a 10 kg body gets an inertia of
        // 11.7.
        moment += area * (inertia + offset * offset);
    }
    // Mass spread over the solid footprints; a body without any counts as a 1 m square.
    float inertia = totalArea > 0 ? b.mass * moment / totalArea : b.mass / 6;
    bool dynamic = b.type == BodyType::Dynamic;
    // A zero inverse makes static and kinematic bodies immovable to contacts, as if infinitely
    // heavy.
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
    // Indexed by collider id, so it has to grow together with colliderSlot_.
    listed_.push_back(0);
    colliders_.push_back(c);
    b->colliders.push_back(c.id);
    markMassDirty(*b);
    // Far more colliders than the grid has buckets (a big scene just loaded): lay the grids out
    // afresh before the next step files them, or that step sorts crowded buckets.
    const bool outgrown = colliders_.size() > (size_t(2) << (layout_.bitsX + layout_.bitsZ));
    // The limit is twice 2^(bitsX + bitsZ): with 5 bits each, the 2049th collider passes it.
    if (b->type == BodyType::Static || outgrown) staticDirty_ = true;
    // No grid holds the collider yet; this list lets queries find it before the next step.
    loose_.push_back(c.id);
    return c.id;
}


void World::removeCollider(ColliderId id) {
    Collider* c = findCollider(id);
    if (!c) return;
    // Done first, while the id still leads to the collider and its body.
    endOverlaps(id);
    // The body is sure to exist, because destroyBody removes a body's colliders before the body
    // itself.
    Body& b = *findBody(c->body);
    b.colliders.erase(id);
    markMassDirty(b);
    if (b.type == BodyType::Static) staticDirty_ = true;
    uint32_t slot = colliderSlot_[id];
    // Filled from the end as in destroyBody. Proxies of static colliders last between steps, so
    // the one for the moved collider needs its new index.
    if (slot != colliders_.size() - 1) {
        colliders_[slot] = std::move(colliders_.back());
        const Collider& moved = colliders_[slot];
        colliderSlot_[moved.id] = slot;
        if (moved.proxy < staticCount_ && proxies_[moved.proxy].id == moved.id) proxies_[moved.proxy].collider = slot;
    }
    colliders_.pop_back();
    // The id may linger in loose_ or in a grid; queries look it up, get null and skip it.
    colliderSlot_[id] = kNone;
}

void World::setColliderShape(ColliderId id, const ShapeDesc& shape) {
    Collider* c = findCollider(id);
    // The same rule as a new collider: a shape with values that are not finite is ignored.
    if (!c || !saneShape(shape)) return;
    Body& b = *findBody(c->body);
    c->desc = shape;
    c->trigger = shape.trigger;
    setShape(*c, place(shape, b.pose, b.rot));
    // Size, offset and the trigger flag all feed into mass, reach and thickness.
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
    // Returning when nothing changes also keeps a second disable from ending the overlaps again.
    if (!c || c->enabled == enabled) return;
    if (!enabled) endOverlaps(id);
    c->enabled = enabled;
    if (findBody(c->body)->type == BodyType::Static) staticDirty_ = true;
    // Comes after the flag is set, since markLoose ignores disabled colliders.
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

// --- stepping ---

void World::step(float dt) {
    dt = std::max(dt, 0.0f);
    sweepEnded();
    // Exits queued by calls since the last step lead this step's list.
    triggerEvents_.swap(pendingExits_);
    // After the swap this holds the previous step's events, which are dropped here while their
    // storage is kept for reuse.
    pendingExits_.clear();
    collisionEvents_.clear();
    // Tested before stamp_ goes up, so with an interval of 50 it runs on the first step, the 51st
    // and so on. Re-sorting changes storage indices, so it comes before the stages that record
    // them for this step.
    if (settings_.reorderInterval > 0 && stamp_ % uint32_t(settings_.reorderInterval) == 0) reorder();
    ++stamp_;
    // The queue holds ids, so a body destroyed since it was queued is simply not found.
    for (BodyId id : dirtyBodies_) {
        Body* b = findBody(id);
        if (b && b->massDirty) refreshMass(*b);
    }
    dirtyBodies_.clear();
    // Static proxies fill the front of proxies_, so they have to be settled before the moving ones
    // are filed behind them.
    if (staticDirty_) rebuildStatic();
    moveAndFile(dt);
    sweepFastBodies(dt);
    findPairs();
    narrowphase();
    solve();
    updateTriggers();
    // fastBodies_ holds storage indices, which a later removal or re-sort would make wrong, so the
    // flags are cleared before the step returns.
    for (const FastBody& f : fastBodies_) bodies_[f.body].fast = false;
}
// --- queries ---

void World::gatherCandidates(const Aabb& box, std::vector<ColliderId>& out) const {
    // Collects ids rather than the proxies' collider indices, which are valid during a step only.
    grid_.visit(box, [&](uint32_t p) { out.push_back(proxies_[p].id); });
    staticGrid_.visit(box, [&](uint32_t p) { out.push_back(proxies_[p].id); });
    out.insert(out.end(), loose_.begin(), loose_.end());
    // A collider can be both in a grid and in loose_: 7, 3 from the grid and 7 from the list
    // become 3, 7. The ascending order also fixes the result order of both queries.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool World::accepts(const QueryFilter& filter, const Collider& c) const {
    // The default ignoreBody is kNoBody, which no collider's body equals, so it excludes nothing.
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
        // Tests the collider's current box, not the one filed in the grid, so a collider that has
        // moved away since the last step drops out before the exact test.
        if (boxesOverlap(box, c->box) && overlap(q, c->shape)) out.push_back(id);
    }
    return out;
}

std::optional<RayHit> World::raycast(float x, float y, float z, float dirX, float dirZ, float maxDistance,
                                     const QueryFilter& filter) const {
    Vec2 dir = normalized({dirX, dirZ});
    // normalized returns a zero vector for a zero direction. The negated comparison turns away NaN
    // as well as negative distances; a distance of 0 is allowed.
    if (dir == Vec2{} || !(maxDistance >= 0)) return std::nullopt;
    Vec2 origin{x, z};
    Vec2 end = origin + dir * maxDistance;
    // Sorts the two ends on each axis, as the ray may run toward lower values: from x = 5 going 10
    // m toward -x, the box spans -5 to 5.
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
        // Qualified because inside the class the plain name would find World::raycast instead.
        if (!physics::raycast(c->shape, origin, dir, maxDistance, distance, normal)) continue;
        // Candidates come in ascending id order, so keeping the earlier one on equal distance
        // settles ties: of colliders 3 and 9, both hit at 2.5 m, 3 stays.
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
