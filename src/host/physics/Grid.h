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

    // f(cellX, cellZ, firstA, countA, firstB, countB) for every cell occupied in both grids,
    // which must share a layout. Walks a's cells and looks each up in b, so a should be the
    // grid with fewer entries or the one rebuilt anyway.
    template <class F>
    static void forEachSharedCell(const Grid& a, const Grid& b, F&& f) {
        if (b.items_.empty()) return;
        const size_t n = a.keys_.size();
        for (size_t i = 0; i < n;) {
            const uint64_t k = a.keys_[i];
            size_t end = i + 1;
            while (end < n && a.keys_[end] == k) ++end;
            uint32_t bucket = b.bucketOf(keyX(k), keyZ(k));
            uint32_t j = b.start_[bucket], je = b.start_[bucket + 1];
            while (j < je && b.keys_[j] != k) ++j;
            uint32_t jr = j;
            while (jr < je && b.keys_[jr] == k) ++jr;
            if (jr > j) f(keyX(k), keyZ(k), uint32_t(i), uint32_t(end - i), j, jr - j);
            i = end;
        }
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
            for (size_t i = 0; i < items_.size(); ++i) {
                int32_t x = keyX(keys_[i]), z = keyZ(keys_[i]);
                if (x >= x0 && x <= x1 && z >= z0 && z <= z1) f(items_[i]);
            }
            return;
        }
        for (int32_t z = z0; z <= z1; ++z) {
            for (int32_t x = x0; x <= x1; ++x) forEachInCell(x, z, f);
        }
    }

    // f(item) for the items filed in one cell.
    template <class F>
    void forEachInCell(int32_t x, int32_t z, F&& f) const {
        if (items_.empty()) return;
        uint64_t k = key(x, z);
        uint32_t b = bucketOf(x, z);
        for (uint32_t i = start_[b]; i < start_[b + 1]; ++i) {
            if (keys_[i] == k) f(items_[i]);
        }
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
    std::vector<uint64_t> keys_;   // cell of each filed entry, in filing order
    std::vector<uint32_t> items_;
    std::vector<uint32_t> oversized_;
    struct Range {
        int32_t x0, x1, z0, z1;
    };
    std::vector<Range> ranges_;            // scratch: cell range of each box
    std::vector<uint32_t> bucketOfEntry_;  // scratch: bucket of each entry, in box order
};

}  // namespace host::physics
