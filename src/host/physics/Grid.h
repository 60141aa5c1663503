#pragma once
// Uniform grid over the ground plane for the broadphase and for queries between steps. The
// physics keeps two: one for static colliders, rebuilt when they change, and one for everything
// else, rebuilt every step with the same layout so the two can be walked side by side.
// Items are firstItem plus the indices of the boxes passed to build(); every cell lists its
// items in ascending order, so walking it gives the same result for the same input.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/physics/Shapes.h"

namespace host::physics {

// How cells map to buckets: by their place in a window of 2^bitsX by 2^bitsZ cells from the
// origin cell, wrapping around outside it (cells sharing a bucket are told apart by their keys).
struct GridLayout {
    float inverseCell = 0.125f;
    int32_t originX = 0, originZ = 0;
    uint32_t bitsX = 2, bitsZ = 2;
    bool fits = true;  // the planned area fits the window
};

class Grid {
public:
    // A layout for about `entries` filed cells over `area`: one bucket per cell of the area when
    // that stays within about two per entry, otherwise about one per entry.
    static GridLayout plan(float cellSize, const Aabb& area, uint64_t entries);

    // Files the boxes as items firstItem, firstItem + 1, ... Boxes covering more than
    // kMaxCellsPerItem cells are kept aside and reported for every query.
    void build(const std::vector<Aabb>& boxes, const GridLayout& layout, uint32_t firstItem = 0);
    // The same in pieces, for boxes worked out one at a time: begin, add each, finish.
    void begin(const GridLayout& layout);
    void add(const Aabb& box);
    void finish(uint32_t firstItem);
    static constexpr uint64_t kMaxCellsPerItem = 4096;

    const GridLayout& layout() const { return layout_; }
    size_t entryCount() const { return items_.size(); }
    // Some filed cell lies outside the layout's window.
    bool wrapped() const { return wraps_; }
    size_t bucketCount() const { return start_.empty() ? 0 : start_.size() - 1; }

    int32_t cellOf(float coordinate) const { return cellAt(coordinate, layout_.inverseCell); }
    static int32_t cellAt(float coordinate, float inverseCell) {
        // Clamped so far-off coordinates cannot overflow the cell index.
        float c = std::clamp(coordinate * inverseCell, -1073741824.0f, 1073741824.0f);
        int32_t i = int32_t(c);
        return i - int32_t(float(i) > c);
    }

    // Every filed entry's item, cell by cell.
    const std::vector<uint32_t>& entryItems() const { return items_; }

    // f(cellX, cellZ, first, count) for every occupied cell: its items are
    // entryItems()[first] to entryItems()[first + count - 1]. With alone false, cells holding a
    // single item are skipped.
    template <class F>
    void forEachCell(F&& f, bool alone = true) const {
        const uint32_t least = alone ? 1 : 2;
        const size_t buckets = bucketCount();
        if (!wraps_) {
            // One cell per bucket: its place in the window says which.
            for (size_t b = 0; b < buckets; ++b) {
                uint32_t i = start_[b], end = start_[b + 1];
                if (end - i < least) continue;
                f(layout_.originX + int32_t(uint32_t(b) & maskX_), layout_.originZ + int32_t(uint32_t(b) >> layout_.bitsX),
                  i, end - i);
            }
            return;
        }
        for (size_t b = 0; b < buckets; ++b) {
            uint32_t i = start_[b], end = start_[b + 1];
            if (end - i < least) continue;
            if (keys_[i] == keys_[end - 1]) {
                f(keyX(keys_[i]), keyZ(keys_[i]), i, end - i);
                continue;
            }
            while (i < end) {
                uint32_t run = i + 1;
                while (run < end && keys_[run] == keys_[i]) ++run;
                if (run - i >= least) f(keyX(keys_[i]), keyZ(keys_[i]), i, run - i);
                i = run;
            }
        }
    }

    // The buckets holding entries, ascending: occupied()[0] to occupied()[occupiedCount() - 1].
    const uint32_t* occupied() const { return occupied_.data(); }
    uint32_t occupiedCount() const { return occupiedCount_; }
    // The entries of a bucket are entryItems()[bucketBegin(b)] to before bucketBegin(b + 1).
    uint32_t bucketBegin(uint32_t b) const { return start_[b]; }
    // The cell of a bucket when no cell wraps.
    int32_t bucketCellX(uint32_t b) const { return layout_.originX + int32_t(b & maskX_); }
    int32_t bucketCellZ(uint32_t b) const { return layout_.originZ + int32_t(b >> layout_.bitsX); }

    // The entries filed in one cell: entryItems()[first] to entryItems()[first + count - 1].
    void findCell(int32_t x, int32_t z, uint32_t& first, uint32_t& count) const {
        first = count = 0;
        if (items_.empty()) return;
        uint32_t b = bucketOf(x, z);
        uint32_t i = start_[b], end = start_[b + 1];
        if (!wraps_) {
            // Without wrapping a bucket holds its own cell only, and cells off the window none.
            if (uint32_t(x) - uint32_t(layout_.originX) > maskX_ || uint32_t(z) - uint32_t(layout_.originZ) > maskZ_)
                return;
            first = i;
            count = end - i;
            return;
        }
        const uint64_t k = key(x, z);
        while (i < end && keys_[i] != k) ++i;
        uint32_t run = i;
        while (run < end && keys_[run] == k) ++run;
        first = i;
        count = run - i;
    }

    // f(item) for every item filed in a cell the box touches, plus every oversized item.
    // An item spanning several of those cells is reported once per cell.
    template <class F>
    void visit(const Aabb& box, F&& f) const {
        for (uint32_t item : oversized_) f(item);
        if (items_.empty()) return;
        int32_t x0 = cellOf(box.minX), x1 = cellOf(box.maxX), z0 = cellOf(box.minZ), z1 = cellOf(box.maxZ);
        uint64_t cells = uint64_t(int64_t(x1) - x0 + 1) * uint64_t(int64_t(z1) - z0 + 1);
        if (cells > items_.size()) {
            // A query wider than the filed items: walking them all is cheaper than the cells.
            forEachCell([&](int32_t x, int32_t z, uint32_t first, uint32_t count) {
                if (x < x0 || x > x1 || z < z0 || z > z1) return;
                for (uint32_t i = first; i < first + count; ++i) f(items_[i]);
            });
            return;
        }
        for (int32_t z = z0; z <= z1; ++z) {
            for (int32_t x = x0; x <= x1; ++x) forEachInCell(x, z, f);
        }
    }

    // f(item) for the items filed in one cell.
    template <class F>
    void forEachInCell(int32_t x, int32_t z, F&& f) const {
        uint32_t first, count;
        findCell(x, z, first, count);
        for (uint32_t i = first; i < first + count; ++i) f(items_[i]);
    }

    const std::vector<uint32_t>& oversized() const { return oversized_; }

private:
    static uint64_t key(int32_t x, int32_t z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
    static int32_t keyX(uint64_t k) { return int32_t(uint32_t(k >> 32)); }
    static int32_t keyZ(uint64_t k) { return int32_t(uint32_t(k)); }
    uint32_t bucketOf(int32_t x, int32_t z) const {
        return (uint32_t(x - layout_.originX) & maskX_) | ((uint32_t(z - layout_.originZ) & maskZ_) << layout_.bitsX);
    }
    GridLayout layout_;
    uint32_t maskX_ = 0, maskZ_ = 0;
    bool wraps_ = false;
    uint64_t entries_ = 0;
    std::vector<uint32_t> start_;  // per bucket, into keys_/items_; one extra at the end
    std::vector<uint64_t> keys_;   // cell of each filed entry, kept only when some cell wraps
    std::vector<uint32_t> items_;
    std::vector<uint32_t> oversized_;
    std::vector<uint32_t> occupied_;
    uint32_t occupiedCount_ = 0;
    struct Range {
        int32_t x0, x1, z0, z1;
    };
    std::vector<Range> ranges_;            // scratch: cell range of each box
    std::vector<uint32_t> bucketOfEntry_;  // scratch: bucket of each entry, in box order
};

}  // namespace host::physics
