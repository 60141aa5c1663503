#pragma once
// Base of every behaviour on a scene object: lifecycle calls from the frame loop,
// switch on/off, timed sequences and event listeners that end with the component.
//
// How a component refers to other objects, components and assets:
// * A field registered with the registry (an object, a component, a list of them, event
//   bindings) may be a plain pointer: when its target is destroyed, the world clears it to
//   null as the destruction takes effect (World::clearReferencesTo), before the memory goes.
// * Any other reference kept beyond the call that found it (a private member, a struct or
//   list the registry does not see, a local of a timed sequence across a wait, a system's
//   table) goes through a Handle (host/Handle.h), which reads empty once its target is
//   destroyed. A plain pointer that is not a registered field lives only for one call.
// * Assets ("clip:", "mesh:", "material:", "template:") belong to the engine's asset table
//   for the whole run, so pointers to them may be kept. Textures are shared, see
//   render/Texture.h. A material a mesh renderer made for itself goes with that renderer:
//   keep a handle to the renderer and ask it for the material.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/Event.h"
#include "host/Handle.h"
#include "host/Sequence.h"

namespace host {

class Object;
class World;
class Collider;
struct Collision;

// Gives a component class its registered name and its file: `class ParkingManager : public
// Component { HOST_COMPONENT(ParkingManager) ...` (the file is the header the class lives in).
#define HOST_COMPONENT(Name)                                                   \
public:                                                                        \
    static constexpr const char* kTypeName = #Name;                            \
    static constexpr const char* kSourceFile = __FILE__;                       \
    const char* typeName() const override {                                    \
        return kTypeName;                                                      \
    }                                                                          \
    unsigned overriddenCalls() const override {                                \
        return ::host::callBit(&Name::fixedUpdate, ::host::kFixedUpdateCall) | \
               ::host::callBit(&Name::update, ::host::kUpdateCall) |           \
               ::host::callBit(&Name::lateUpdate, ::host::kLateUpdateCall);    \
    }

// The per-frame calls a component class overrides; the frame loop calls each component
// only for those.
enum FrameCall : unsigned { kFixedUpdateCall = 1, kUpdateCall = 2, kLateUpdateCall = 4, kAllFrameCalls = 7 };

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual const char* typeName() const = 0;
    // Which of fixedUpdate/update/lateUpdate the class overrides (every one unless known).
    virtual unsigned overriddenCalls() const { return kAllFrameCalls; }

    Object& object() const { return *object_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Switched on and on an object shown in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;
    bool destroyed() const { return pendingDestroy_; }

    // "Type on path/to/object", for log lines and errors.
    std::string describe() const;
    // Unique among the components of this run; names objects made on its behalf.
    int instanceId() const { return instanceId_; }

    // Lifecycle, in the order the host calls them.
    virtual void awake() {}      // when its object is first shown in the hierarchy
    virtual void onEnable() {}
    virtual void start() {}      // before its first frame call
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Timed sequences owned by this component. Runs at once up to the first wait; refused
    // (0, with a log line) while its object is hidden.
    SequenceId startSequence(Sequence sequence, std::string name = {});
    void stopSequence(SequenceId id);
    void stopAllSequences();
    // Calls `op` after `first` seconds and then every `interval` seconds of game time.
    void repeat(const std::string& name, float first, float interval, std::function<void()> op);
    void cancelRepeat(const std::string& name);
    bool isRepeating(const std::string& name) const;

    // Listens to an event for as long as this component lives.
    template <class... Args, class Fn>
    void listen(Event<Args...>& event, Fn&& fn) {
        event.add(std::forward<Fn>(fn), this);
    }

private:
    friend class Object;
    friend class World;
    friend class HandleSlots;
    friend void registerSubscription(Component*, Subscription);

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable delivered without a matching onDisable yet
    bool pendingDestroy_ = false;
    bool startQueued_ = false;
    bool gone_ = false;  // destruction calls delivered; memory goes with the next sweep
    std::vector<Subscription> subscriptions_;
    mutable std::uint32_t handleSlot_ = 0;  // taken by the first handle to it
    int instanceId_ = nextInstanceId();
    static int nextInstanceId();
};

// A call still inherited from Component is not overridden; any other class's is.
constexpr unsigned callBit(void (Component::*)(), unsigned) { return 0; }
template <class C>
constexpr unsigned callBit(void (C::*)(), unsigned bit) {
    return bit;
}

}  // namespace host
