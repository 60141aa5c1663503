/*
 * Keeps a spatial hash of traffic agents on the ground plane, so that a search can look at a few
 * grid cells instead of the whole list. Agents share one index per world through a weak registry,
 * and it goes away with its last holder. Adding and removing only edit the member list and mark it
 * dirty; the next refresh rebuilds the sorted entries from current positions. Objects are held by
 * raw pointer, so each must be removed before it is destroyed.
 */
#include "host/traffic/TrafficIndex.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "host/Object.h"
#include "host/World.h"

namespace host {

namespace {
constexpr std::uint32_t kMinBuckets = 1024;

std::map<World*, std::weak_ptr<TrafficIndex>>& indexes() {
    static std::map<World*, std::weak_ptr<TrafficIndex>> all;
    return all;
}
}  // namespace

TrafficIndex::TrafficIndex(World& world) : world_(world) {
    fitBuckets(0);
}

void TrafficIndex::fitBuckets(std::size_t agents) {
    std::uint32_t want = kMinBuckets;
    while (want < 2 * agents) want *= 2;
    // A real resize also clears the bucket starts, so a rebuild must follow; 600 agents give 2048
    // buckets.
    if (want == mask_ + 1) return;
    mask_ = want - 1;
    std::uint32_t bits = 0;
    while ((1u << bits) < want) ++bits;
    rowShift_ = (bits + 1) / 2;
    starts_.assign(want + 1, 0);
}

Object* TrafficIndex::player() {
    const std::uint64_t frame = world_.time().frameCount();
    if (playerFrame_ != frame) {
        playerFrame_ = frame;
        player_ = world_.findWithTag("Player");
    }
    // Asked again within the frame after a scene was switched outside the frame loop.
    return player_.get();
}

TrafficIndex::~TrafficIndex() {
    auto& all = indexes();
    auto it = all.find(&world_);
    // Expired means the entry is this index's own; a newer index for the same world stays
    // registered.
    if (it != all.end() && it->second.expired()) all.erase(it);
}

std::shared_ptr<TrafficIndex> TrafficIndex::of(World& world) {
    auto& all = indexes();
    if (auto it = all.find(&world); it != all.end())
        if (auto index = it->second.lock()) return index;
    auto index = std::make_shared<TrafficIndex>(world);
    all[&world] = index;
    return index;
}

std::uint32_t TrafficIndex::add(Object* object, float halfLength) {
    members_.push_back({object, halfLength, nextId_});
    dirty_ = true;
    return nextId_++;
}

void TrafficIndex::remove(Object* object) {
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (members_[i].object == object) {
            // The last member fills the hole, so order changes but ids do not.
            members_[i] = members_.back();
            members_.pop_back();
            dirty_ = true;
            return;
        }
}

int TrafficIndex::cellOf(float v) {
    // Floor, not truncation, keeps -0.5 and 0.5 in different cells.
    return static_cast<int>(std::floor(v / kCell));
}

void TrafficIndex::refresh() {
    const std::uint64_t frame = world_.time().frameCount();
    // Agents that move after the rebuild are seen at their old positions until the next frame,
    // unless membership changes.
    if (!dirty_ && builtFrame_ == frame) return;
    builtFrame_ = frame;
    dirty_ = false;
    const std::size_t n = members_.size();
    if (2 * n > mask_ + 1) fitBuckets(n);
    const std::uint32_t buckets = mask_ + 1;
    entries_.resize(n);
    sorted_.resize(n);
    buckets_.resize(n);
    std::fill(starts_.begin(), starts_.end(), 0u);
    for (std::size_t i = 0; i < n; ++i) {
        const Member& m = members_[i];
        const Vec3 p = m.object->position();
        Entry& e = entries_[i];
        e.x = p.x;
        e.z = p.z;
        e.halfLength = m.halfLength;
        e.id = m.id;
        buckets_[i] = bucket(cellOf(p.x), cellOf(p.z));
        ++starts_[buckets_[i] + 1];
    }
    for (std::uint32_t b = 0; b < buckets; ++b) starts_[b + 1] += starts_[b];
    // Counting sort into the buckets, using the next bucket's start as a moving cursor.
    for (std::size_t i = 0; i < n; ++i) sorted_[starts_[buckets_[i]]++] = entries_[i];
    // Each cursor now stands at its bucket's end, so shifting by one restores the starts: counts
    // 2, 0, 1 leave 2, 2, 3, 3, which becomes 0, 2, 2, 3.
    for (std::uint32_t b = buckets; b > 0; --b) starts_[b] = starts_[b - 1];
    starts_[0] = 0;
}

}  // namespace host
