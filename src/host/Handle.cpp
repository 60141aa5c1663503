#include "host/Handle.h"

#include "host/Component.h"
#include "host/Object.h"

namespace host {

namespace {
// A target's slot once it has gone: it takes no slot again.
constexpr std::uint32_t kGone = ~std::uint32_t(0);
}  // namespace

HandleSlots::Id HandleSlots::of(const Object& object) {
    return take(object.handleSlot_, const_cast<Object*>(&object));
}

HandleSlots::Id HandleSlots::of(const Component& component) {
    return take(component.handleSlot_, const_cast<Component*>(&component));
}

HandleSlots::Id HandleSlots::take(std::uint32_t& slot, void* target) {
    if (slot == kGone) return {};
    if (slot == 0) {
        // Slot 0 is never used: an index of 0 is the empty handle.
        if (!slots_) slots_ = new std::vector<Slot>(1);
        if (freeList_ == 0) {
            freeList_ = static_cast<std::uint32_t>(slots_->size());
            slots_->emplace_back();
        }
        slot = freeList_;
        Slot& s = (*slots_)[slot];
        freeList_ = s.nextFree;
        s.nextFree = 0;
        s.target = target;
        ++inUse_;
    }
    return {slot, (*slots_)[slot].generation};
}

void HandleSlots::release(std::uint32_t& slot) {
    if (slot != 0 && slot != kGone) {
        Slot& s = (*slots_)[slot];
        s.target = nullptr;
        // Four billion reuses of one slot would be needed before an old handle matched again.
        ++s.generation;
        s.nextFree = freeList_;
        freeList_ = slot;
        --inUse_;
    }
    slot = kGone;
}

std::size_t HandleSlots::inUse() {
    return inUse_;
}

}  // namespace host
