/*
 * Takes object trees through their life. attachAll puts trees in place and wake gives creation and
 * enable calls and queues the start calls; frame then runs starts, physics steps, updates,
 * sequences, late updates and rendering in that order. Objects are owned from roots_ downwards,
 * while the call lists and queues hold plain pointers into the trees. Destruction therefore has
 * two stages: componentGone gives the last calls and marks the component, then sweepGone and
 * freeObjects remove the pointers before the memory goes. destroy only marks and queues for
 * flushDestroyed, whereas clearScene and shutdown act at once.
 */
#include "host/World.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

#include "host/Log.h"
#include "host/Registry.h"
#include "host/Services.h"

namespace host {

namespace {
// A stall must not turn into hundreds of physics steps in one frame.
constexpr int kMaxPhysicsStepsPerFrame = 10;

void markLive(Object& o, std::vector<Object*>& order) {
    order.push_back(&o);
    for (auto& c : o.children()) markLive(*c, order);
}
}  // namespace

World::World(Registry* registry, Services* services)
    : sequences_(time_), registry_(registry), services_(services) {}

World::~World() {
    // Quitting: every component gets its disable and destroy calls, newest roots last.
    shutdown();
}

void World::shutdown() {
    // Indexes, not iterators: destroy calls may leave new objects behind (debris), and
    // those go the same way.
    for (std::size_t i = 0; i < roots_.size(); ++i) destroyNow(*roots_[i]);
    // Gathered after the loop, so roots added by the destroy calls are freed as well.
    std::vector<Object*> all;
    for (auto& root : roots_) all.push_back(root.get());
    freeObjects(all);
    destroyObjects_.clear();
    destroyComponents_.clear();
    startQueue_.clear();
}

Services& World::services() const {
    if (!services_) throw std::logic_error("the world has no services");
    return *services_;
}

void World::addSystem(System* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void World::removeSystem(System* system) { std::erase(systems_, system); }

Object* World::createObject(const std::string& name, Object* parent) {
    return attach(createDetached(name), parent);
}

std::unique_ptr<Object> World::createDetached(const std::string& name) {
    return std::make_unique<Object>(*this, name);
}

Object* World::attach(std::unique_ptr<Object> tree, Object* parent) {
    if (!tree) return nullptr;
    Object* top = tree.get();
    std::vector<std::unique_ptr<Object>> one;
    one.push_back(std::move(tree));
    attachAll(std::move(one), parent);
    return top;
}

void World::attachAll(std::vector<std::unique_ptr<Object>> trees, Object* parent) {
    std::vector<Object*> tops;
    for (auto& tree : trees) {
        if (!tree) continue;
        tops.push_back(tree.get());
        tree->parent_ = parent;
        if (parent)
            parent->children_.push_back(std::move(tree));
        else
            roots_.push_back(std::move(tree));
    }
    // Building inside a detached tree: it all goes live when that tree is attached.
    if (parent && !parent->live_) return;

    std::vector<Object*> order;
    for (Object* top : tops) markLive(*top, order);
    // Every tree is in place before the first creation call, so lookups made by
    // creation calls find every object of them (a whole scene at once).
    for (Object* o : order) {
        o->live_ = true;
        o->world_ = this;
        for (auto& c : o->components_) {
            c->object_ = o;
            track(c.get());
        }
    }
    const bool parentShown = parent ? parent->activeInHierarchy() : true;
    std::vector<Object*> shown;
    // Visibility passes downwards: under a shown top, a child with activeSelf_ false is hidden,
    // and its own child is hidden too even with activeSelf_ true.
    std::function<void(Object&, bool)> compute = [&](Object& o, bool above) {
        o.activeInHierarchy_ = above && o.activeSelf_;
        if (o.activeInHierarchy_) shown.push_back(&o);
        for (auto& c : o.children_) compute(*c, o.activeInHierarchy_);
    };
    for (Object* top : tops) compute(*top, parentShown);
    for (Object* o : shown)
        if (o->activeInHierarchy()) wake(*o);
}

// Can be called again for the same object, since each component's flags record which calls it has
// had. They are set before the call they stand for, because that call may lead back here. The
// index copes with components added meanwhile.
void World::wake(Object& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->pendingDestroy_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
        if (!o.activeInHierarchy()) return;  // the creation call hid its own object
        if (c->enabled_ && !c->enableCalled_) {
            c->enableCalled_ = true;
            c->onEnable();
        }
        if (c->enabled_ && !c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.push_back(c);
        }
    }
}

// A component overriding only update goes into live_ and updates_, so the other passes never meet
// it.
void World::track(Component* c) {
    live_.push_back(c);
    const unsigned calls = c->overriddenCalls();
    if (calls & kFixedUpdateCall) fixedUpdates_.push_back(c);
    if (calls & kUpdateCall) updates_.push_back(c);
    if (calls & kLateUpdateCall) lateUpdates_.push_back(c);
}

void World::componentAdded(Component& c) {
    track(&c);
    if (c.object_->activeInHierarchy()) wake(*c.object_);
}

// Handles this one object and does not go down to its children. The object's activeInHierarchy_
// must hold the new state before the call, as wake checks it again after each creation step.
void World::objectShownChanged(Object& o, bool shown) {
    if (shown) {
        wake(o);
        return;
    }
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->onDisable();
        }
        // Done even for components that had no enable call. Disabling a single component in
        // componentEnabledChanged makes no such stop.
        sequences_.stopOwner(c);
    }
}

void World::componentEnabledChanged(Component& c, bool on) {
    // On a hidden object nothing is due yet: wake reads enabled_ when the object is shown. A
    // component awaiting destruction gets its disable call from componentGone.
    if (!c.object_ || !c.object_->activeInHierarchy() || c.pendingDestroy_) return;
    if (on) {
        wake(*c.object_);
    } else if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
}

// Copies in two passes, because a field may refer to something copied later than its owner: first
// the whole tree, filling map from original to copy, then the references. The caller owns the
// result, which gets no creation calls until it is attached.
std::unique_ptr<Object> World::cloneDetached(const Object& original, std::string* error) {
    RefMap map;
    std::vector<std::pair<Component*, const ClassInfo*>> copies;
    std::function<std::unique_ptr<Object>(const Object&)> copyTree = [&](const Object& from) {
        auto to = std::make_unique<Object>(*this, from.name_);
        to->tag_ = from.tag_;
        to->activeSelf_ = from.activeSelf_;
        to->localPosition_ = from.localPosition_;
        to->localRotation_ = from.localRotation_;
        to->localScale_ = from.localScale_;
        map.objects[&from] = to.get();
        for (auto& c : from.components_) {
            const ClassInfo* info = registry_ ? registry_->of(*c) : nullptr;
            if (!info) {
                if (error) *error = std::string("cannot copy ") + c->describe() + ": its class is not registered";
                return std::unique_ptr<Object>();
            }
            std::unique_ptr<Component> copy = registry_->clone(*c);
            map.components[c.get()] = copy.get();
            copies.emplace_back(copy.get(), info);
            copy->object_ = to.get();
            to->components_.push_back(std::move(copy));
        }
        for (auto& ch : from.children_) {
            auto child = copyTree(*ch);
            // A failure at any depth travels up as null, and the unique_ptrs free what was built.
            // copies may then point at freed components, which is why the null check comes before
            // the remap pass.
            if (!child) return std::unique_ptr<Object>();
            child->parent_ = to.get();
            to->children_.push_back(std::move(child));
        }
        return to;
    };
    auto tree = copyTree(original);
    if (!tree) return nullptr;
    for (auto& [c, info] : copies)
        for (auto& f : info->fields) f.remap(*c, map);
    return tree;
}

Object* World::instantiate(const Object& original, Object* parent) {
    std::string error;
    auto tree = cloneDetached(original, &error);
    if (!tree) {
        log(error);
        return nullptr;
    }
    // A copy is shown unless the template itself says otherwise; templates are often
    // kept hidden inside a scene.
    return attach(std::move(tree), parent);
}

// The whole tree is marked at once, so dispatch and wake leave its components alone from here on,
// while its memory is left for flushDestroyed.
void World::destroy(Object* object) {
    if (!object || object->pendingDestroy_) return;
    std::function<void(Object&)> mark = [&](Object& o) {
        o.pendingDestroy_ = true;
        for (auto& c : o.components_) c->pendingDestroy_ = true;
        for (auto& ch : o.children_) mark(*ch);
    };
    mark(*object);
    if (!object->live_) return;
    destroyObjects_.push_back(object);
}

void World::destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    destroyComponents_.push_back(component);
}

void World::keepAcrossLoads(Object* object) {
    if (!object) return;
    Object* root = object->root();
    root->kept_ = true;
}

void World::clearScene() {
    // Chosen before any destroy call runs, since those calls may add roots to roots_; such roots
    // are not in this list and stay.
    std::vector<Object*> doomed;
    for (auto& r : roots_)
        if (!r->kept_) doomed.push_back(r.get());
    for (Object* o : doomed) destroyNow(*o);
    freeObjects(doomed);
}

// Gives the last calls and cuts the component's ties, but frees nothing. The calls pair up:
// onDisable only after onEnable, onDestroy only after awake. gone_ makes a second request do
// nothing.
void World::componentGone(Component& c) {
    if (c.gone_) return;
    c.gone_ = true;
    c.pendingDestroy_ = true;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
    if (c.awoken_) c.onDestroy();
    // Comes after onDisable and onDestroy, so that sequences started by those calls end too.
    sequences_.stopOwner(&c);
    // A hold on play never outlives its component (a level's cover left behind by a reload).
    time_.releasePlay(&c);
    for (auto& s : c.subscriptions_) s.cancel();
    c.subscriptions_.clear();
    holes_ = true;
}

void World::sweepGone() {
    if (!holes_) return;
    auto gone = [](Component* c) { return c == nullptr || c->gone_; };
    // Lists being walked right now (a scene cleared from inside an update or a start call)
    // keep their places: the gone ones become holes, swept once the walk is over.
    for (auto& c : starting_)
        if (c && c->gone_) c = nullptr;
    for (auto* list : {&live_, &fixedUpdates_, &updates_, &lateUpdates_}) {
        // Take A, B, C with B now running and A gone: erasing A would move C to index 1, and the
        // walk, going on to index 2, would miss it. A hole keeps C at 2.
        if (dispatching_ > 0) {
            for (auto& c : *list)
                if (c && c->gone_) c = nullptr;
        } else {
            std::erase_if(*list, gone);
        }
    }
    if (dispatching_ == 0) holes_ = false;
    std::erase_if(startQueue_, gone);
    std::erase_if(destroyComponents_, gone);
}

// Gives the calls to the whole tree, parent first, and frees nothing: freeObjects has to follow.
// Indexes are used because the calls may add components or children.
void World::destroyNow(Object& o) {
    o.pendingDestroy_ = true;
    for (std::size_t i = 0; i < o.components_.size(); ++i) componentGone(*o.components_[i]);
    for (std::size_t i = 0; i < o.children_.size(); ++i) destroyNow(*o.children_[i]);
}

// Uses the same remap as cloning, with a map that leads every doomed object and component to null.
// The registry lists the fields, so without one there is nothing to go by.
void World::clearReferencesTo(const std::vector<Object*>& objects, const std::vector<Component*>& components) {
    if (!registry_ || (objects.empty() && components.empty())) return;
    RefMap gone;
    std::function<void(Object&)> mark = [&](Object& o) {
        gone.objects[&o] = nullptr;
        for (auto& c : o.components_) gone.components[c.get()] = nullptr;
        for (auto& ch : o.children_) mark(*ch);
    };
    for (Object* o : objects)
        if (o) mark(*o);
    for (Component* c : components)
        if (c) gone.components[c] = nullptr;
    auto refers = [](const FieldType& t) {
        const FieldType* e = &t;
        while (e->kind == FieldKind::List && e->element) e = e->element.get();
        return e->kind == FieldKind::ObjectRef || e->kind == FieldKind::ComponentRef || e->kind == FieldKind::Bindings;
    };
    // Survivors that pointed into what is going now read null instead of freed memory.
    for (Component* c : live_) {
        if (!c || c->gone_) continue;
        const ClassInfo* info = registry_->of(*c);
        if (!info) continue;
        for (const FieldInfo& f : info->fields)
            if (refers(f.type)) f.remap(*c, gone);
    }
}

// destroyNow must have run on the objects first, because sweepGone takes out only components
// marked gone_.
void World::freeObjects(const std::vector<Object*>& objects) {
    // Every pointer into the doomed trees goes before their memory does.
    sweepGone();
    clearReferencesTo(objects, {});
    std::unordered_set<const Object*> doomed(objects.begin(), objects.end());
    auto insideDoomed = [&](const Object* o) {
        for (const Object* p = o->parent_; p; p = p->parent_)
            if (doomed.count(p)) return true;
        return false;
    };
    // A destroy call may have queued something inside these trees; left in the queue, it would
    // point at freed memory in the next round. The test reads parent_, so it has to come before
    // the trees are freed.
    std::erase_if(destroyObjects_, [&](Object* o) { return doomed.count(o) || insideDoomed(o); });
    // Each list that loses objects is compacted once: taking them out one by one would search
    // and shift the list for each, which is quadratic when a scene of many roots goes.
    using List = std::vector<std::unique_ptr<Object>>;
    std::vector<List*> lists;
    std::unordered_set<List*> seen;
    for (Object* o : objects) {
        if (insideDoomed(o)) continue;  // goes with its doomed parent
        List* list = o->parent_ ? &o->parent_->children_ : &roots_;
        if (seen.insert(list).second) lists.push_back(list);
    }
    List gone;
    for (List* list : lists) {
        // With A, B, C and B doomed, A stays, B moves to gone, C moves to slot 1, and kept ends at
        // 2, the new size.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::unique_ptr<Object>& item = (*list)[i];
            if (doomed.count(item.get())) {
                item->parent_ = nullptr;
                gone.push_back(std::move(item));
            } else {
                if (kept != i) (*list)[kept] = std::move(item);
                ++kept;
            }
        }
        list->resize(kept);
    }
    gone.clear();
}

void World::flushDestroyed() {
    // Destruction calls may destroy more; keep going until nothing is pending.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Component*> comps;
        // Swapped out, so destroy calls made by the handlers fill a fresh queue for the next
        // round.
        comps.swap(destroyComponents_);
        for (Component* c : comps) componentGone(*c);
        sweepGone();
        clearReferencesTo({}, comps);
        // Components go before objects, because one may sit on an object destroyed in the same
        // frame, and object_ is still needed to reach the list that owns it.
        for (Component* c : comps) {
            auto& list = c->object_->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        std::vector<Object*> objs;
        objs.swap(destroyObjects_);
        for (Object* o : objs) destroyNow(*o);
        freeObjects(objs);
    }
    // Needed even if nothing was queued: a scene cleared in the middle of a pass leaves holes
    // behind.
    sweepGone();
}

void World::callStarts() {
    // Components queued by these start calls start next frame.
    starting_.swap(startQueue_);
    for (std::size_t i = 0; i < starting_.size(); ++i) {
        Component* c = starting_[i];
        if (!c) continue;
        // Cleared before the checks, so that a component switched off now can be queued again by
        // wake when it comes back on.
        c->startQueued_ = false;
        if (c->started_) continue;
        if (!c->isActiveAndEnabled()) continue;  // starts when it is next switched on
        c->started_ = true;
        c->start();
    }
    starting_.clear();
}

void World::dispatch(std::vector<Component*>& list, void (Component::*call)()) {
    ++dispatching_;
    // Components added by these calls wait for the next pass (they have not started yet).
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied out of the list, as the call may append to it and move its storage.
        Component* c = list[i];
        // The active check spelled out: this loop runs for every component every frame.
        if (c && c->started_ && c->enabled_ && !c->pendingDestroy_ && c->object_->activeInHierarchy_ &&
            c->object_->live_)
            (c->*call)();
    }
    --dispatching_;
}

void World::physics(float step) {
    time_.fixedAccumulator_ += time_.deltaTime_;
    int steps = 0;
    // The small slack lets a sum that rounding left just short of a step count as one. With a step
    // of 0.02, say, a delta of 0.05 runs two steps and carries 0.01 over.
    while (time_.fixedAccumulator_ + 1e-9 >= Time::kFixedStep) {
        time_.fixedAccumulator_ -= Time::kFixedStep;
        // The eleventh step is not run, and the time still owed is dropped rather than carried
        // into later frames.
        if (++steps > kMaxPhysicsStepsPerFrame) {
            time_.fixedAccumulator_ = 0;
            break;
        }
        time_.inFixedStep_ = true;
        dispatch(fixedUpdates_, &Component::fixedUpdate);
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(*this, step);
        time_.inFixedStep_ = false;
    }
}

void World::frame(float frameTime, float realTime) {
    // A clock that stepped back or a broken reading must not run time backwards.
    if (!(frameTime > 0) || !std::isfinite(frameTime)) frameTime = 0;
    if (!(realTime > 0) || !std::isfinite(realTime)) realTime = 0;
    inFrame_ = true;
    time_.frameCount_++;
    time_.unscaledDelta_ = realTime;
    time_.realtime_ += realTime;
    // Held play stands still as at time scale 0, and leaves the scale to whoever set it.
    time_.deltaTime_ = time_.playHeld() ? 0.0f : frameTime * time_.timeScale_;
    // A frame of 0.02 at time scale 0.5 adds 0.01 here, while realtime_ grew by the full realTime.
    time_.time_ += time_.deltaTime_;

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame(*this);
    callStarts();
    physics(Time::kFixedStep);
    dispatch(updates_, &Component::update);
    sequences_.resumeFrame();
    dispatch(lateUpdates_, &Component::lateUpdate);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->render(*this);
    sequences_.resumeEndOfFrame();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame(*this);
    // Last, so that the calls above, rendering included, can still reach objects passed to destroy
    // during the frame.
    flushDestroyed();
    inFrame_ = false;
}

void World::run(float seconds, float frameTime) {
    // Real time would not advance with such frames, and the loop below could go on forever.
    if (frameTime <= 0) return;
    // Whole frames only: 1 second in frames of 0.3 takes four and ends at about 1.2. The slack
    // keeps a rounding error from adding one more.
    const double end = time_.realtime_ + seconds - 1e-9;
    while (time_.realtime_ < end) frame(frameTime, frameTime);
}

Component* World::findFirstByType(const std::string& typeName) const {
    Component* found = nullptr;
    walkShown([&](Object& o) {
        found = o.getByType(typeName);
        return found != nullptr;
    });
    return found;
}

Object* World::findWithTag(const std::string& tag) const {
    Object* found = nullptr;
    walkShown([&](Object& o) {
        if (o.tag_ == tag) found = &o;
        return found != nullptr;
    });
    return found;
}

std::vector<Object*> World::findAllWithTag(const std::string& tag) const {
    std::vector<Object*> out;
    walkShown([&](Object& o) {
        if (o.tag_ == tag) out.push_back(&o);
        return false;
    });
    return out;
}

std::vector<Object*> World::allShown() const {
    std::vector<Object*> out;
    walkShown([&](Object& o) {
        out.push_back(&o);
        return false;
    });
    return out;
}

Object* World::find(const std::string& path) const {
    std::size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name_ != first) continue;
        if (slash == std::string::npos) return r.get();
        return r->findPath(path.substr(slash + 1));
    }
    return nullptr;
}

namespace {
// True means stop, and it is handed up through every level so that the loop over the roots ends as
// well.
bool walk(Object& o, bool shownOnly, const std::function<bool(Object&)>& visit) {
    // Children of a hidden object are hidden too, so the whole branch is skipped.
    if (shownOnly && !o.activeInHierarchy()) return false;
    if (visit(o)) return true;
    for (std::size_t i = 0; i < o.children().size(); ++i)
        if (walk(*o.children()[i], shownOnly, visit)) return true;
    return false;
}
}  // namespace

void World::walkShown(const std::function<bool(Object&)>& visit) const {
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (walk(*roots_[i], true, visit)) return;
}

void World::walkAll(const std::function<bool(Object&)>& visit) const {
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (walk(*roots_[i], false, visit)) return;
}

}  // namespace host
