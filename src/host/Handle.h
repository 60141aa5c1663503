#pragma once
// A reference to an object or a component that is kept beyond the call that found it and is
// not a registered field: an index into one table of slots with a generation, as physics
// engines hand out body ids. It reads empty once its target is destroyed (when the
// destruction takes effect, as registered fields are cleared), and never reaches freed memory.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace host {

class Object;
class Component;

// The slots behind every handle of the program. A target takes a slot the first time a handle
// to it is made and gives it back when it goes; the slot's generation then moves on, so the
// handles made to it read empty even after the slot is taken again. Main thread only, like
// the objects themselves.
class HandleSlots {
public:
    struct Id {
        std::uint32_t index = 0;  // 0: no target
        std::uint32_t generation = 0;
    };

    static Id of(const Object& object);
    static Id of(const Component& component);
    static Object* object(Id id) { return static_cast<Object*>(target(id)); }
    static Component* component(Id id) { return static_cast<Component*>(target(id)); }

    // The target goes: its handles read empty from now on, and it takes no slot again.
    static void release(std::uint32_t& slot);
    // Slots held by live targets (for tests).
    static std::size_t inUse();

private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t nextFree = 0;
    };
    static Id take(std::uint32_t& slot, void* target);
    static void* target(Id id) {
        if (id.index == 0) return nullptr;
        const Slot& s = (*slots_)[id.index];
        return s.generation == id.generation ? s.target : nullptr;
    }

    // Made on first use and never freed: targets destroyed by other statics' destructors, or
    // made before them, still find it.
    static inline std::vector<Slot>* slots_ = nullptr;
    static inline std::uint32_t freeList_ = 0;
    static inline std::size_t inUse_ = 0;
};

// `Handle<VehicleController> vehicle_ = found;` ... `if (auto* v = vehicle_.get()) v->...`.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {
        if (target) id_ = HandleSlots::of(*target);
    }

    // The target, or nullptr once it is destroyed (or when none was given).
    T* get() const {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(HandleSlots::component(id_));
        else
            return HandleSlots::object(id_);
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { id_ = {}; }

private:
    HandleSlots::Id id_;
};

// A handle to an interface that components implement without it being a component itself (a
// crossing's signal): empty once the component behind it is destroyed, or when the interface
// given is on no component.
template <class I>
class InterfaceHandle {
public:
    InterfaceHandle() = default;
    InterfaceHandle(std::nullptr_t) {}
    InterfaceHandle(I* face) : owner_(dynamic_cast<Component*>(face)) {
        if (owner_.get()) face_ = face;
    }

    I* get() const { return owner_.get() ? face_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = {}; }

private:
    Handle<Component> owner_;
    I* face_ = nullptr;
};

}  // namespace host
