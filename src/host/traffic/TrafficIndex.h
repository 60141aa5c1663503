#pragma once
// Where the traffic agents of one world are, on a grid of the ground plane, so an agent
// finds what is in front of it without looking at every other agent. Rebuilt at most
// once a frame, on the first query; its arrays keep their size between frames, so a
// steady crowd costs no allocation.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/Handle.h"

namespace host {

class Object;
class World;

class TrafficIndex {
public:
    // Kept small: a query walks many of them.
    struct Entry {
        float x = 0, z = 0;  // position on the ground plane
        float halfLength = 1;
        std::uint32_t id = 0;  // as `add` gave it
    };

    explicit TrafficIndex(World& world);
    ~TrafficIndex();
    TrafficIndex(const TrafficIndex&) = delete;
    TrafficIndex& operator=(const TrafficIndex&) = delete;

    // The index of the world, made when the first agent asks; it goes with the last agent.
    static std::shared_ptr<TrafficIndex> of(World& world);

    // The first shown object tagged "Player", looked up at most once a frame. Only for use
    // within the frame it is asked in: keep it in a registered field, which the engine
    // clears when the object goes.
    Object* player();

    // Returns the id its entries carry.
    std::uint32_t add(Object* object, float halfLength);
    void remove(Object* object);
    std::size_t size() const { return members_.size(); }

    // Calls `visit(entry)` for every agent whose cell touches the box [x0, x1] x [z0, z1].
    template <class Fn>
    void query(float x0, float z0, float x1, float z1, Fn&& visit) {
        refresh();
        const int cx0 = cellOf(x0), cx1 = cellOf(x1), cz0 = cellOf(z0), cz1 = cellOf(z1);
        for (int cx = cx0; cx <= cx1; ++cx)
            for (int cz = cz0; cz <= cz1; ++cz) {
                const std::uint32_t b = bucket(cx, cz);
                for (std::uint32_t i = starts_[b]; i < starts_[b + 1]; ++i) visit(sorted_[i]);
            }
    }

    static constexpr float kCell = 8;

private:
    struct Member {
        Object* object;
        float halfLength;
        std::uint32_t id;
    };
    static int cellOf(float v);
    // The cells tile the buckets as a torus of `rowShift_`-bit rows: neighbouring cells sit
    // next to each other in memory, and far-apart cells that share a bucket are only sorted
    // out by the query's own distance checks.
    std::uint32_t bucket(int cx, int cz) const {
        return ((static_cast<std::uint32_t>(cz) << rowShift_) + static_cast<std::uint32_t>(cx)) & mask_;
    }
    void refresh();
    void fitBuckets(std::size_t agents);

    World& world_;
    std::vector<Member> members_;
    std::vector<Entry> entries_;
    std::vector<Entry> sorted_;
    std::vector<std::uint32_t> buckets_;  // bucket of each entry
    std::vector<std::uint32_t> starts_;   // per bucket, with one past the end
    std::uint32_t mask_ = 0;
    std::uint32_t rowShift_ = 0;  // bucket count - 1 (a power of two, at least twice the agents)
    std::uint64_t builtFrame_ = ~std::uint64_t(0);
    Handle<Object> player_;
    std::uint32_t nextId_ = 1;
    std::uint64_t playerFrame_ = ~std::uint64_t(0);
    bool dirty_ = true;
};

}  // namespace host
