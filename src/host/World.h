#pragma once
// The running game world: the objects of the current scene (and those kept across
// loads), the frame loop with its time and fixed physics step, timed sequences,
// deferred destruction and the scene-wide lookups.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/Object.h"
#include "host/Sequence.h"
#include "host/Time.h"

namespace host {

class Registry;
class Services;

// An engine part that takes its turn in the frame loop (scene manager, physics,
// input, renderer). Called in the order they were added.
class System {
public:
    virtual ~System() = default;
    virtual void beginFrame(World&) {}             // before anything else (pending scene switch, input)
    virtual void physicsStep(World&, float) {}     // after the physics-step calls of components
    virtual void render(World&) {}                  // after the after-frame calls
    virtual void endFrame(World&) {}                // after the end-of-frame sequences
};

class World {
public:
    explicit World(Registry* registry = nullptr, Services* services = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    SequenceRunner& sequences() { return sequences_; }
    Registry* registry() const { return registry_; }
    void setRegistry(Registry* registry) { registry_ = registry; }
    Services& services() const;
    void setServices(Services* services) { services_ = services; }

    void addSystem(System* system);
    void removeSystem(System* system);
    template <class T>
    T* system() const {
        for (auto* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // Objects. A created object is live at once; a detached tree gets its creation
    // calls when attached (scene loading builds the whole tree first).
    Object* createObject(const std::string& name, Object* parent = nullptr);
    std::unique_ptr<Object> createDetached(const std::string& name);
    Object* attach(std::unique_ptr<Object> tree, Object* parent = nullptr);
    // Several trees at once (a scene's roots): all are in place before any creation call.
    void attachAll(std::vector<std::unique_ptr<Object>> trees, Object* parent = nullptr);
    // A copy of a template tree: fresh components with the template's field values,
    // references inside the tree re-pointed to the copy, creation calls at once.
    Object* instantiate(const Object& original, Object* parent = nullptr);
    std::unique_ptr<Object> cloneDetached(const Object& original, std::string* error = nullptr);

    // Destruction takes effect at the end of the frame.
    void destroy(Object* object);
    void destroy(Component* component);
    void keepAcrossLoads(Object* object);
    // Destroys every root not kept across loads at once (scene switch, at frame start).
    void clearScene();
    // Destroys every object at once, kept ones too (quitting).
    void shutdown();

    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }

    // Scene-wide lookups (shown objects only, scene order).
    template <class T>
    T* findFirst() const {
        T* found = nullptr;
        walkShown([&](Object& o) {
            found = o.get<T>();
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> out;
        walkShown([&](Object& o) {
            for (auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return false;
        });
        return out;
    }
    Component* findFirstByType(const std::string& typeName) const;
    Object* findWithTag(const std::string& tag) const;
    std::vector<Object*> findAllWithTag(const std::string& tag) const;
    std::vector<Object*> allShown() const;
    Object* find(const std::string& path) const;  // "Canvas/FinishMenu": first match at each level, shown or not
    // Visits shown objects depth-first in scene order until `visit` returns true.
    void walkShown(const std::function<bool(Object&)>& visit) const;
    void walkAll(const std::function<bool(Object&)>& visit) const;

    // One frame of `frameTime` seconds (scaled by the time scale) and `realTime` real seconds.
    void frame(float frameTime, float realTime);
    void frame(float frameTime) { frame(frameTime, frameTime); }
    // Runs frames of `frameTime` until `seconds` of real time have passed.
    void run(float seconds, float frameTime);

    // Engine bookkeeping used by Object and Component.
    void componentAdded(Component& c);
    void objectShownChanged(Object& o, bool shown);
    void componentEnabledChanged(Component& c, bool on);
    bool inFrame() const { return inFrame_; }

private:
    friend class Object;
    void wake(Object& o);
    void callStarts();
    void track(Component* c);
    void dispatch(std::vector<Component*>& list, void (Component::*call)());
    void physics(float step);
    void flushDestroyed();
    void destroyNow(Object& o);
    void componentGone(Component& c);
    void sweepGone();
    void freeObjects(const std::vector<Object*>& objects);
    void clearReferencesTo(const std::vector<Object*>& objects, const std::vector<Component*>& components);

    Time time_;
    SequenceRunner sequences_;
    Registry* registry_;
    Services* services_;
    std::vector<System*> systems_;
    std::vector<std::unique_ptr<Object>> roots_;
    // Components in creation order; holes (nullptr) left by destruction are swept at frame end.
    std::vector<Component*> live_;
    // The same components again, one list per frame call, holding only those that override it.
    std::vector<Component*> fixedUpdates_, updates_, lateUpdates_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> starting_;  // the start calls being made this frame
    std::vector<Object*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    int dispatching_ = 0;  // frame-call loops walking live_
    bool inFrame_ = false;
    bool holes_ = false;
};

}  // namespace host
