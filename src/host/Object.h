#pragma once
// A scene object: name, tag, shown flag, parent and ordered children, a transform and an
// ordered list of components.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Math.h"

namespace host {

class Component;
class World;

class Object {
public:
    Object(World& world, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }

    // Shown flag of its own, and shown in the hierarchy (it and all its parents shown).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_ && live_; }
    void setActive(bool shown);
    bool destroyed() const { return pendingDestroy_; }
    bool keptAcrossLoads() const { return kept_; }

    // Hierarchy.
    Object* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Object* child(std::size_t index) const;
    Object* findChild(const std::string& name) const;  // direct child by name
    Object* findPath(const std::string& path) const;   // "a/b/c" below this object
    Object* root();
    std::string path() const;                           // names from the root, "/"-separated
    int siblingIndex() const;
    void setParent(Object* parent, bool keepWorldPose = true);
    bool isChildOf(const Object* ancestor) const;

    // Transform: local values, world values through the parent chain.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = normalized(q); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 e) { localRotation_ = fromEuler(e); }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(Vec3 e) { setRotation(fromEuler(e)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }

    void lookAt(Vec3 worldTarget, Vec3 upHint = Vec3::up());  // no-op when the target is its own position
    void rotate(Vec3 eulerDegrees);                          // in local space: rotation * Euler(v)
    void rotateWorld(Vec3 eulerDegrees);                     // about the world axes: Euler(v) * rotation
    void translate(Vec3 v);                                  // in local space: moves by rotation * v
    void translateWorld(Vec3 v);

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return inverse(rotation()) * world; }
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* addComponent(std::unique_ptr<Component> component);
    template <class T, class... A>
    T* add(A&&... args) {
        return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<A>(args)...)));
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* getByType(const std::string& typeName) const;
    // On this object or the nearest parent that has one.
    template <class T>
    T* getInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    // On this object and everything below it, in scene order.
    template <class T>
    std::vector<T*> getInChildren(bool includeHidden = false) const {
        std::vector<T*> out;
        collect<T>(out, includeHidden);
        return out;
    }

private:
    friend class World;
    friend class Component;
    friend class HandleSlots;

    template <class T>
    void collect(std::vector<T*>& out, bool includeHidden) const {
        if (!includeHidden && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->collect<T>(out, includeHidden);
    }
    void refreshHierarchy(bool parentShown);
    std::unique_ptr<Object> detachFromParent();

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool live_ = false;  // part of the running world (creation calls happen only when live)
    bool kept_ = false;
    bool pendingDestroy_ = false;
    mutable std::uint32_t handleSlot_ = 0;  // taken by the first handle to it
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
};

}  // namespace host
