// Broadphase: moving the bodies and filing their colliders in the grids, the static grid and
// its own overlaps, the storage order, and the candidate pairs of a step.
#include <algorithm>
#include <cmath>

#include "host/physics/World.h"
#include "host/physics/WorldCommon.h"

namespace host::physics {

using namespace detail;

namespace {

// A damped body below these speeds is stopped outright (metres and radians per second).
constexpr float kRestSpeed = 1e-4f;
constexpr float kRestTurn = 1e-4f;

}  // namespace

void World::reorder() {
    // Row by row over the grid's cells: the grid is then filled nearly front to back, and the
    // bodies and colliders a step compares sit close together in memory.
    const float inverse = 1.0f / settings_.cellSize;
    auto cellKey = [&](const Pose& p) {
        uint64_t x = uint32_t(Grid::cellAt(p.x, inverse)) ^ 0x80000000u;
        uint64_t z = uint32_t(Grid::cellAt(p.z, inverse)) ^ 0x80000000u;
        return (z << 32) | x;
    };
    // Static bodies go first: the per-step pass over bodies starts after them. (The cell key
    // uses all 64 bits, so that is a comparison of its own: folded into the key's top bit it
    // put the rows below zero after those above.)
    // Within a row, bodies of one kind (dynamic or kinematic, moving or resting, box or round) go together:
    // the per-body work then takes the same branches run after run, which in a large world in
    // plain cell order follow no pattern a branch predictor could learn.
    auto byCell = [](const ReorderKey& a, const ReorderKey& b) {
        if (a.moving != b.moving) return a.moving < b.moving;
        if ((a.cell >> 32) != (b.cell >> 32)) return a.cell < b.cell;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.cell != b.cell ? a.cell < b.cell : a.id < b.id;
    };
    reorderKeys_.clear();
    for (uint32_t i = 0; i < bodies_.size(); ++i) {
        const Body& b = bodies_[i];
        const bool resting = b.vel.x == 0 && b.vel.z == 0 && b.angVel == 0;
        // The first collider's shape too: placing and bounding a shape differ by kind.
        const uint8_t shape = b.colliders.empty() ? 0 : uint8_t(colliders_[colliderSlot_[*b.colliders.begin()]].desc.type);
        reorderKeys_.push_back({cellKey(b.pose), b.id, i, b.type != BodyType::Static,
                                uint8_t((uint8_t(b.type) * 2 + uint8_t(resting)) * 4 + shape)});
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

    // Colliders in the order of their bodies: filing then reads them front to back with the
    // bodies, and the static ones, which it skips, lie together at the front.
    colliderScratch_.clear();
    colliderScratch_.reserve(colliders_.size());
    for (const Body& b : bodies_) {
        for (ColliderId id : b.colliders) colliderScratch_.push_back(std::move(colliders_[colliderSlot_[id]]));
    }
    colliders_.swap(colliderScratch_);
    colliderScratch_.clear();
    for (uint32_t i = 0; i < colliders_.size(); ++i) colliderSlot_[colliders_[i].id] = i;
    // The static proxies hold storage indices; building them again also puts them in order.
    staticDirty_ = true;
    thinnest_ = kInf;
    for (const Body& b : bodies_) thinnest_ = std::min(thinnest_, b.thickness);
}

void World::makeProxy(Proxy& p, uint32_t index, uint32_t bodyIndex, const Aabb& box) const {
    const Collider& c = colliders_[index];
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
}

namespace {

using Entries = std::vector<std::pair<uint32_t, uint32_t>>;

// Pairs of an entry of `a` and one of `b` on different bodies; both are in order of bodies,
// so the entries of `b` on the body of an `a` are one run, found as the walk goes.
template <class F>
void acrossBodies(const Entries& a, const Entries& b, F&& f) {
    size_t from = 0;
    for (size_t i = 0; i < a.size();) {
        const uint32_t body = a[i].first;
        size_t end = i;
        while (end < a.size() && a[end].first == body) ++end;
        while (from < b.size() && b[from].first < body) ++from;
        size_t to = from;
        while (to < b.size() && b[to].first == body) ++to;
        f(i, end, from, to);
        i = end;
    }
}

// Pairs within `a` on different bodies: each entry with those after its body's run.
template <class F>
void withinBodies(const Entries& a, F&& f) {
    for (size_t i = 0; i < a.size();) {
        size_t end = i;
        while (end < a.size() && a[end].first == a[i].first) ++end;
        f(i, end);
        i = end;
    }
}

}  // namespace

void World::sortCrowd(Crowd& crowd, const uint32_t* items, uint32_t count) const {
    for (auto& kind : crowd.kinds) kind.clear();
    for (uint32_t k = 0; k < count; ++k) {
        const Proxy& p = proxies_[items[k]];
        const int kind = (p.flags & kTriggerFlag)   ? Crowd::kTriggers
                         : (p.flags & kDynamicFlag) ? Crowd::kDynamicSolids
                                                    : Crowd::kOtherSolids;
        crowd.kinds[kind].push_back({p.body, items[k]});
    }
    for (auto& kind : crowd.kinds) std::sort(kind.begin(), kind.end());
}

template <class F>
void World::crowdPairs(const Crowd& moving, const Crowd* statics, F&& f) {
    for (int ka = 0; ka < Crowd::kKinds; ++ka) {
        const Entries& a = moving.kinds[ka];
        for (int kb = ka; kb < Crowd::kKinds; ++kb) {
            if (!Crowd::meet(ka, kb)) continue;
            const Entries& b = moving.kinds[kb];
            if (ka == kb) {
                withinBodies(a, [&](size_t i, size_t end) {
                    for (size_t x = i; x < end; ++x)
                        for (size_t y = end; y < a.size(); ++y) f(a[x].second, a[y].second);
                });
                continue;
            }
            acrossBodies(a, b, [&](size_t i, size_t end, size_t from, size_t to) {
                for (size_t x = i; x < end; ++x) {
                    for (size_t y = 0; y < from; ++y) f(a[x].second, b[y].second);
                    for (size_t y = to; y < b.size(); ++y) f(a[x].second, b[y].second);
                }
            });
        }
        if (!statics) continue;
        for (int kb = 0; kb < Crowd::kKinds; ++kb) {
            if (!Crowd::meet(ka, kb)) continue;
            const Entries& b = statics->kinds[kb];
            acrossBodies(a, b, [&](size_t i, size_t end, size_t from, size_t to) {
                for (size_t x = i; x < end; ++x) {
                    for (size_t y = 0; y < from; ++y) f(a[x].second, b[y].second);
                    for (size_t y = to; y < b.size(); ++y) f(a[x].second, b[y].second);
                }
            });
        }
    }
}

size_t World::crowdPairCount(const Crowd& moving, const Crowd* statics) {
    size_t count = 0;
    auto across = [&](const Entries& a, const Entries& b) {
        acrossBodies(a, b, [&](size_t i, size_t end, size_t from, size_t to) {
            count += (end - i) * (b.size() - (to - from));
        });
    };
    for (int ka = 0; ka < Crowd::kKinds; ++ka) {
        const Entries& a = moving.kinds[ka];
        for (int kb = ka; kb < Crowd::kKinds; ++kb) {
            if (!Crowd::meet(ka, kb)) continue;
            if (ka == kb)
                withinBodies(a, [&](size_t i, size_t end) { count += (end - i) * (a.size() - end); });
            else
                across(a, moving.kinds[kb]);
        }
        if (!statics) continue;
        for (int kb = 0; kb < Crowd::kKinds; ++kb)
            if (Crowd::meet(ka, kb)) across(a, statics->kinds[kb]);
    }
    return count;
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
        c.proxy = uint32_t(proxies_.size());
        c.inGrid = true;
        Proxy& p = proxies_.emplace_back();
        makeProxy(p, i, bodySlot_[c.body], c.box);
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
    staticGrid_.forEachCell(
        [&](int32_t cx, int32_t cz, uint32_t first, uint32_t count) {
            if (size_t(count) * (count - 1) / 2 > kCrowdedCandidates) {
                sortCrowd(staticCrowd_, items.data() + first, count);
                crowdPairs(staticCrowd_, nullptr, [&](uint32_t a, uint32_t b) {
                    if (ownsPair(cx, cz, proxies_[a].box, proxies_[b].box)) consider(a, b);
                });
                return;
            }
            for (uint32_t i = first; i + 1 < first + count; ++i) {
                for (uint32_t j = i + 1; j < first + count; ++j) {
                    if (ownsPair(cx, cz, proxies_[items[i]].box, proxies_[items[j]].box))
                        consider(items[i], items[j]);
                }
            }
        },
        false);
    // Static colliders meet only triggers with solids: each oversized one is walked past the
    // others of its own kind, which a scene of many could not afford.
    const std::vector<uint32_t>& big = staticGrid_.oversized();
    if (!big.empty()) {
        std::vector<uint32_t> byKind[2];
        for (uint32_t p = 0; p < staticCount_; ++p)
            byKind[(proxies_[p].flags & kTriggerFlag) != 0].push_back(p);
        for (uint32_t o : big) {
            for (uint32_t p : byKind[(proxies_[o].flags & kTriggerFlag) == 0]) {
                if (p == o || (p < o && std::binary_search(big.begin(), big.end(), p))) continue;
                consider(o, p);
            }
        }
    }
    std::sort(staticInside_.begin(), staticInside_.end(), byPair);
}

void World::moveAndFile(float dt) {
    fastBodies_.clear();
    proxies_.resize(staticCount_);
    grid_.begin(layout_);
    // One pass over the bodies: move, then file the colliders while they are still in cache.
    const uint32_t bodyCount = uint32_t(bodies_.size());
    uint32_t cursor = 0;  // where the next body's colliders probably start
    for (uint32_t i = staticPrefix_; i < bodyCount; ++i) {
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
            placeColliders(b, cursor);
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
            const uint32_t index = colliderIndex(id, cursor);
            cursor = index + 1;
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
            Proxy& p = proxies_.emplace_back();
            makeProxy(p, index, i, box);
            grid_.add(inflate(p.box, kGridSlack));
        }
    }
    // Sweeps see the bodies swept before them, so they go in id order, not storage order.
    std::sort(fastBodies_.begin(), fastBodies_.end(),
              [&](const FastBody& a, const FastBody& b) { return bodies_[a.body].id < bodies_[b.body].id; });
    grid_.finish(staticCount_);
    // Far more entries than buckets, or bodies wandered off a layout that had room for all: lay
    // the grids out afresh on the next step.
    if (grid_.entryCount() > 2 * grid_.bucketCount() || (grid_.wrapped() && layout_.fits))
        staticDirty_ = true;
    loose_.clear();
}

bool World::ownsPair(int32_t cx, int32_t cz, const Aabb& a, const Aabb& b) const {
    // A pair sharing several cells is taken only in the cell holding the low corner of the
    // overlap of their boxes.
    const float inverse = layout_.inverseCell;
    return Grid::cellAt(std::max(a.minX, b.minX), inverse) == cx &&
           Grid::cellAt(std::max(a.minZ, b.minZ), inverse) == cz;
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

namespace {

// Cells of up to kSmall moving and kSmall static entries are walked by shape: each shape's
// loops have fixed lengths, so they take no branch that depends on the layout.
constexpr uint32_t kSmall = 3;
constexpr uint32_t kShapes = kSmall * (kSmall + 1);  // 1..kSmall moving, 0..kSmall static
constexpr uint32_t kGeneral = kShapes;
// Occupied cells sorted by shape at a time.
constexpr uint32_t kRun = 512;

constexpr uint32_t shapeOf(uint32_t moving, uint32_t statics) {
    return (moving - 1) * (kSmall + 1) + statics;
}

// Candidate pairs in a cell of a shape: moving with moving, and moving with static.
constexpr size_t candidatesOf(uint32_t shape) {
    const size_t moving = shape / (kSmall + 1) + 1, statics = shape % (kSmall + 1);
    return moving * (moving - 1) / 2 + moving * statics;
}

}  // namespace

template <uint32_t N, uint32_t S, class Cell, class Keep>
static size_t pairShape(const Cell* cells, uint32_t count, const uint32_t* items, const uint32_t* statics,
                        std::pair<uint32_t, uint32_t>* out, size_t found, Keep&& kept) {
    for (uint32_t c = 0; c < count; ++c) {
        const Cell& cell = cells[c];
        const uint32_t* m = items + cell.begin;
        const uint32_t* st = statics + cell.sBegin;
        for (uint32_t i = 0; i < N; ++i) {
            for (uint32_t j = i + 1; j < N; ++j) {
                out[found] = {m[i], m[j]};
                found += kept(cell.cx, cell.cz, m[i], m[j]);
            }
            for (uint32_t k = 0; k < S; ++k) {
                out[found] = {m[i], st[k]};
                found += kept(cell.cx, cell.cz, m[i], st[k]);
            }
        }
    }
    return found;
}

void World::findPairs() {
    const uint32_t first = staticCount_, end = uint32_t(proxies_.size());
    // One walk over this step's grid, cell by cell: each moving collider against those after it
    // in the cell, then against the static colliders filed in the same cell. The order pairs are
    // listed in does not matter: contacts and events are sorted by ids.
    // In a large world which candidates pass follows no pattern a branch predictor could learn,
    // so each candidate is written out and kept or not without a branch. How many entries a cell
    // holds follows no pattern either, so the cells are first sorted by that, and the common
    // small cells are walked shape by shape with loops of fixed length.
    const std::vector<uint32_t>& items = grid_.entryItems();
    const std::vector<uint32_t>& statics = staticGrid_.entryItems();
    const bool anyStatic = !statics.empty();
    const uint32_t* itemAt = items.data();
    const uint32_t* staticAt = statics.data();
    size_t found = 0;
    auto room = [&](size_t more) {
        if (pairs_.size() < found + more) pairs_.resize(std::max(found + more, 2 * pairs_.size()));
    };
    auto kept = [&](int32_t cx, int32_t cz, uint32_t ia, uint32_t ib) {
        return candidateKept(cx, cz, proxies_[ia], proxies_[ib]);
    };
    auto general = [&](int32_t cx, int32_t cz, uint32_t begin, uint32_t count, uint32_t sBegin,
                       uint32_t sCount) {
        if (size_t(count) * (count - 1) / 2 + size_t(count) * sCount > kCrowdedCandidates) {
            sortCrowd(crowd_, itemAt + begin, count);
            sortCrowd(staticCrowd_, staticAt + sBegin, sCount);
            room(crowdPairCount(crowd_, &staticCrowd_));
            std::pair<uint32_t, uint32_t>* out = pairs_.data();
            crowdPairs(crowd_, &staticCrowd_, [&](uint32_t ia, uint32_t ib) {
                out[found] = {ia, ib};
                found += candidateKept(cx, cz, proxies_[ia], proxies_[ib]);
            });
            return;
        }
        const uint32_t stop = begin + count;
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
        // The occupied cells in runs of kRun, in grid order: each run's cells filed under their
        // shapes and walked shape by shape, so the entries a run reads stay in cache while the
        // shapes take their turns. The shapes' lists share one buffer with room for a whole run
        // each, of which only the part used is touched.
        const uint32_t* occupied = grid_.occupied();
        const uint32_t cellCount = grid_.occupiedCount();
        pairCells_.resize(size_t(kShapes + 1) * kRun);
        PairCell* lists = pairCells_.data();
        for (uint32_t runStart = 0; runStart < cellCount; runStart += kRun) {
            const uint32_t runEnd = std::min(cellCount, runStart + kRun);
            uint32_t filed[kShapes + 1] = {};
            for (uint32_t n = runStart; n < runEnd; ++n) {
                const uint32_t b = occupied[n];
                PairCell cell;
                cell.begin = grid_.bucketBegin(b);
                cell.count = grid_.bucketBegin(b + 1) - cell.begin;
                cell.cx = grid_.bucketCellX(b);
                cell.cz = grid_.bucketCellZ(b);
                if (anyStatic) staticGrid_.findCell(cell.cx, cell.cz, cell.sBegin, cell.sCount);
                const uint32_t small = uint32_t(cell.count <= kSmall) & uint32_t(cell.sCount <= kSmall);
                const uint32_t shape = small ? shapeOf(cell.count, cell.sCount) : kGeneral;
                lists[size_t(shape) * kRun + filed[shape]++] = cell;
            }
            size_t wanted = 0;
            for (uint32_t shape = 0; shape < kShapes; ++shape) wanted += filed[shape] * candidatesOf(shape);
            room(wanted);
            std::pair<uint32_t, uint32_t>* out = pairs_.data();
            auto walk = [&](auto n, auto s) {
                constexpr uint32_t N = decltype(n)::value, S = decltype(s)::value;
                const uint32_t shape = shapeOf(N, S);
                found = pairShape<N, S>(lists + size_t(shape) * kRun, filed[shape], itemAt, staticAt, out, found, kept);
            };
            using std::integral_constant;
            walk(integral_constant<uint32_t, 1>{}, integral_constant<uint32_t, 1>{});
            walk(integral_constant<uint32_t, 1>{}, integral_constant<uint32_t, 2>{});
            walk(integral_constant<uint32_t, 1>{}, integral_constant<uint32_t, 3>{});
            walk(integral_constant<uint32_t, 2>{}, integral_constant<uint32_t, 0>{});
            walk(integral_constant<uint32_t, 2>{}, integral_constant<uint32_t, 1>{});
            walk(integral_constant<uint32_t, 2>{}, integral_constant<uint32_t, 2>{});
            walk(integral_constant<uint32_t, 2>{}, integral_constant<uint32_t, 3>{});
            walk(integral_constant<uint32_t, 3>{}, integral_constant<uint32_t, 0>{});
            walk(integral_constant<uint32_t, 3>{}, integral_constant<uint32_t, 1>{});
            walk(integral_constant<uint32_t, 3>{}, integral_constant<uint32_t, 2>{});
            walk(integral_constant<uint32_t, 3>{}, integral_constant<uint32_t, 3>{});
            const PairCell* big = lists + size_t(kGeneral) * kRun;
            for (uint32_t c = 0; c < filed[kGeneral]; ++c) {
                const PairCell& cell = big[c];
                general(cell.cx, cell.cz, cell.begin, cell.count, cell.sBegin, cell.sCount);
            }
        }
    } else {
        grid_.forEachCell([&](int32_t cx, int32_t cz, uint32_t begin, uint32_t count) {
            uint32_t sBegin = 0, sCount = 0;
            if (anyStatic) staticGrid_.findCell(cx, cz, sBegin, sCount);
            general(cx, cz, begin, count, sBegin, sCount);
        });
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

}  // namespace host::physics
