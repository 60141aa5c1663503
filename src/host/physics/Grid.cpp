#include "host/physics/Grid.h"

#include <algorithm>
#include <cmath>

namespace host::physics {

GridLayout Grid::plan(float cellSize, const Aabb& area, uint64_t entries) {
    GridLayout l;
    l.inverseCell = 1.0f / cellSize;
    l.originX = cellAt(area.minX, l.inverseCell);
    l.originZ = cellAt(area.minZ, l.inverseCell);
    uint64_t spanX = uint64_t(int64_t(cellAt(area.maxX, l.inverseCell)) - l.originX + 1);
    uint64_t spanZ = uint64_t(int64_t(cellAt(area.maxZ, l.inverseCell)) - l.originZ + 1);
    uint32_t needX = 0, needZ = 0;
    while (needX < 28 && (uint64_t(1) << needX) < spanX) ++needX;
    while (needZ < 28 && (uint64_t(1) << needZ) < spanZ) ++needZ;
    uint32_t bits = 4;
    while (bits < 24 && (uint64_t(1) << bits) < entries) ++bits;
    if (needX + needZ <= bits + 1) {
        l.bitsX = needX;
        l.bitsZ = needZ;
        // Centre the area in the window: the spare cells give moving bodies room to wander.
        l.originX -= int32_t(((uint64_t(1) << needX) - spanX) / 2);
        l.originZ -= int32_t(((uint64_t(1) << needZ) - spanZ) / 2);
    } else {
        l.fits = false;
        l.bitsX = std::min(needX, bits - bits / 2);
        l.bitsZ = bits - l.bitsX;
    }
    return l;
}

void Grid::begin(const GridLayout& layout) {
    layout_ = layout;
    maskX_ = (1u << layout.bitsX) - 1;
    maskZ_ = (1u << layout.bitsZ) - 1;
    oversized_.clear();
    ranges_.clear();
    entries_ = 0;
    wraps_ = false;
}

void Grid::add(const Aabb& b) {
    int32_t x0 = cellOf(b.minX), x1 = cellOf(b.maxX), z0 = cellOf(b.minZ), z1 = cellOf(b.maxZ);
    uint64_t cells = uint64_t(int64_t(x1) - x0 + 1) * uint64_t(int64_t(z1) - z0 + 1);
    if (cells > kMaxCellsPerItem) {
        oversized_.push_back(uint32_t(ranges_.size()));
        ranges_.push_back({0, -1, 0, -1});  // files nothing
        return;
    }
    ranges_.push_back({x0, x1, z0, z1});
    entries_ += cells;
    wraps_ = wraps_ || int64_t(x0) < layout_.originX || int64_t(z0) < layout_.originZ ||
             int64_t(x1) - layout_.originX > int64_t(maskX_) || int64_t(z1) - layout_.originZ > int64_t(maskZ_);
}

void Grid::build(const std::vector<Aabb>& boxes, const GridLayout& layout, uint32_t firstItem) {
    begin(layout);
    for (const Aabb& b : boxes) add(b);
    finish(firstItem);
}

void Grid::finish(uint32_t firstItem) {
    const GridLayout& layout = layout_;
    const uint64_t entries = entries_;
    for (uint32_t& item : oversized_) item += firstItem;

    // Counting sort of the entries into buckets: counts, running totals (each bucket's end),
    // then filling from the back with the boxes in reverse leaves each bucket's start in place
    // and its boxes in ascending order.
    const size_t buckets = size_t(1) << (layout.bitsX + layout.bitsZ);
    start_.assign(buckets + 1, 0);
    // Room for the stores of cells that a small box does not cover (see below).
    bucketOfEntry_.resize(entries + 3);
    {
        // Locals so the stores below need not reload the mapping.
        const int32_t ox = layout.originX, oz = layout.originZ;
        const uint32_t mx = maskX_, mz = maskZ_, shift = layout.bitsX;
        uint32_t* count = start_.data();
        uint32_t* out = bucketOfEntry_.data();
        for (const Range& r : ranges_) {
            const uint32_t wide = uint32_t(r.x1 - r.x0), deep = uint32_t(r.z1 - r.z0);
            if ((wide | deep) <= 1) {
                // Most boxes cover one to four cells, which in a large world follow no pattern
                // a branch predictor could learn: all four are worked out, and the cells the
                // box does not cover add nothing and are overwritten in the list.
                const uint32_t x0 = uint32_t(r.x0 - ox) & mx, x1 = uint32_t(r.x1 - ox) & mx;
                const uint32_t z0 = (uint32_t(r.z0 - oz) & mz) << shift, z1 = (uint32_t(r.z1 - oz) & mz) << shift;
                const uint32_t both = wide & deep;
                out[0] = z0 | x0;
                ++count[z0 | x0];
                out[1] = z0 | x1;
                count[z0 | x1] += wide;
                out += 1 + wide;
                out[0] = z1 | x0;
                count[z1 | x0] += deep;
                out += deep;
                out[0] = z1 | x1;
                count[z1 | x1] += both;
                out += both;
                continue;
            }
            for (int32_t z = r.z0; z <= r.z1; ++z) {
                uint32_t row = (uint32_t(z - oz) & mz) << shift;
                for (int32_t x = r.x0; x <= r.x1; ++x) {
                    uint32_t b = row | (uint32_t(x - ox) & mx);
                    *out++ = b;
                    ++count[b];
                }
            }
        }
    }
    // Running totals, noting the filled buckets on the way without a branch per bucket: which
    // buckets are filled follows no pattern. The list keeps its largest size; only the first
    // occupiedCount_ are current.
    if (occupied_.size() < buckets) occupied_.resize(buckets);
    {
        uint32_t* total = start_.data();
        uint32_t* filled = occupied_.data();
        uint32_t run = 0, n = 0;
        for (uint32_t b = 0; b < uint32_t(buckets); ++b) {
            const uint32_t count = total[b];
            filled[n] = b;
            n += count != 0;
            run += count;
            total[b] = run;
        }
        occupiedCount_ = n;
    }
    start_[buckets] = uint32_t(entries);
    items_.resize(entries);
    if (!wraps_) {
        items_.resize(entries + 1);
        // Every bucket is a single cell, so the entries need no keys to tell cells apart.
        keys_.clear();
        uint32_t* cursor = start_.data();
        uint32_t* items = items_.data();
        const uint32_t* in = bucketOfEntry_.data() + entries;
        for (uint32_t i = uint32_t(ranges_.size()); i-- > 0;) {
            const Range& r = ranges_[i];
            const uint64_t cells = uint64_t(int64_t(r.x1) - r.x0 + 1) * uint64_t(int64_t(r.z1) - r.z0 + 1);
            if (cells <= 4 && (uint32_t(r.x1 - r.x0) | uint32_t(r.z1 - r.z0)) <= 1) {
                // The same without a branch per cell: a small box's cells are distinct buckets,
                // taken from the back; a cell it does not cover takes nothing from its bucket
                // and writes to the spare slot past the end.
                const uint32_t wide = uint32_t(r.x1 - r.x0), deep = uint32_t(r.z1 - r.z0);
                const uint32_t take[4] = {1, wide, deep, wide & deep};
                in -= cells;
                const uint32_t spare = uint32_t(entries);
                const uint32_t* cell = in;
                uint32_t used = 0;
                for (uint32_t k = 4; k-- > 0;) {
                    // Cells are listed as (x0, z0), (x1, z0), (x0, z1), (x1, z1), skipping those
                    // not covered. Masks, not conditions: the compiler turned those into branches.
                    const uint32_t here = take[k];
                    const uint32_t mask = 0u - here;
                    const uint32_t b = cell[(uint32_t(cells) - 1 - used) & mask];
                    const uint32_t at = cursor[b] - here;
                    cursor[b] = at;
                    items[(at & mask) | (spare & ~mask)] = firstItem + i;
                    used += here;
                }
                continue;
            }
            for (uint64_t c = 0; c < cells; ++c) items[--cursor[*--in]] = firstItem + i;
        }
        items_.resize(entries);
        return;
    }
    keys_.resize(entries);
    {
        uint32_t* cursor = start_.data();
        uint64_t* keys = keys_.data();
        uint32_t* items = items_.data();
        const uint32_t* in = bucketOfEntry_.data() + entries;
        for (uint32_t i = uint32_t(ranges_.size()); i-- > 0;) {
            const Range& r = ranges_[i];
            for (int32_t z = r.z1; z >= r.z0; --z) {
                for (int32_t x = r.x1; x >= r.x0; --x) {
                    uint32_t at = --cursor[*--in];
                    keys[at] = key(x, z);
                    items[at] = firstItem + i;
                }
            }
        }
    }

    // Buckets shared by several cells: group each cell's entries together (stable, so items stay
    // ascending within a cell). Buckets are short, so insertion sort.
    for (size_t b = 0; b < buckets; ++b) {
        uint32_t lo = start_[b], hi = start_[b + 1];
        for (uint32_t i = lo + 1; i < hi; ++i) {
            if (keys_[i] >= keys_[i - 1]) continue;
            uint64_t k = keys_[i];
            uint32_t item = items_[i];
            uint32_t j = i;
            for (; j > lo && keys_[j - 1] > k; --j) {
                keys_[j] = keys_[j - 1];
                items_[j] = items_[j - 1];
            }
            keys_[j] = k;
            items_[j] = item;
        }
    }
}

}  // namespace host::physics
