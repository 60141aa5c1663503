/*
 * Keeps the tree of scene objects, each owned by its parent's child list or, without a parent, by
 * the world's root list. World position, rotation and scale are worked out on each read by walking
 * up the parents, and writes to them are turned back into local values. The shown state is cached
 * instead, so setActive and setParent push it down the subtree through refreshHierarchy.
 */
#include "host/Object.h"

#include <algorithm>

#include "host/Component.h"
#include "host/Handle.h"
#include "host/World.h"

namespace host {

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Object::~Object() {
    HandleSlots::release(handleSlot_);
}

void Object::setActive(bool shown) {
    if (activeSelf_ == shown) return;
    activeSelf_ = shown;
    refreshHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// The new state is stored before the world is told, so calls made from there read the current
// value. The children are passed the field, not now, because such a call may have changed it
// again.
void Object::refreshHierarchy(bool parentShown) {
    const bool now = parentShown && activeSelf_;
    const bool was = activeInHierarchy_;
    activeInHierarchy_ = now;
    if (live_ && was != now) world_->objectShownChanged(*this, now);
    // Indexes, not iterators: creation calls may add children.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshHierarchy(activeInHierarchy_);
}

Object* Object::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

Object* Object::findChild(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Empty parts are skipped, so "/a//b/" finds the same object as "a/b", and an empty path gives
// this object. The first child with a matching name is followed; later namesakes are not tried.
Object* Object::findPath(const std::string& path) const {
    const Object* at = this;
    std::size_t begin = 0;
    while (at && begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        if (end > begin) at = at->findChild(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return const_cast<Object*>(at);
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

std::string Object::path() const {
    std::string p = name_;
    for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

int Object::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

bool Object::isChildOf(const Object* ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

std::unique_ptr<Object> Object::detachFromParent() {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            // Ownership is taken out first, so the erase drops an empty pointer instead of
            // destroying this object.
            std::unique_ptr<Object> self = std::move(*it);
            list.erase(it);
            parent_ = nullptr;
            return self;
        }
    }
    return nullptr;
}

void Object::setParent(Object* parent, bool keepWorldPose) {
    // Parenting to itself or to something below it would make a loop that the parent walks never
    // leave.
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(this))) return;
    // Read before detaching, which clears parent_; after that these would return the local values.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    std::unique_ptr<Object> self = detachFromParent();
    if (!self) return;
    parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        world_->roots_.push_back(std::move(self));
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        // Inverts lossyScale per axis: a world scale of 6 under a parent scale of 2 gives a local
        // 3.
        const Vec3 ps = parent ? parent->lossyScale() : Vec3::one();
        localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                           ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
    refreshHierarchy(parent ? parent->activeInHierarchy_ : true);
}

Vec3 Object::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

void Object::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
}

Quat Object::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

void Object::setRotation(Quat world) {
    localRotation_ = normalized(parent_ ? inverse(parent_->rotation()) * world : world);
}

Vec3 Object::lossyScale() const {
    if (!parent_) return localScale_;
    return scale(parent_->lossyScale(), localScale_);
}

void Object::lookAt(Vec3 worldTarget, Vec3 upHint) {
    const Vec3 dir = worldTarget - position();
    if (lengthSquared(dir) < 1e-12f) return;
    setRotation(lookRotation(dir, upHint));
}

void Object::rotate(Vec3 eulerDegrees) { localRotation_ = normalized(localRotation_ * fromEuler(eulerDegrees)); }

void Object::rotateWorld(Vec3 eulerDegrees) { setRotation(fromEuler(eulerDegrees) * rotation()); }

// The offset is turned but not scaled, so 2 along z moves 2 world units whatever the object's
// scale.
void Object::translate(Vec3 v) { setPosition(position() + rotation() * v); }

void Object::translateWorld(Vec3 v) { setPosition(position() + v); }

Vec3 Object::transformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_ * scale(localScale_, local);
    return parent_ ? parent_->transformPoint(p) : p;
}

Vec3 Object::inverseTransformPoint(Vec3 world) const {
    // Undoes transformPoint from the outside in: parents first, then position, rotation and scale.
    // With position x 5, scale 2 and no turn or parent, world x 7 gives (7 - 5) / 2 = 1.
    Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    p = inverse(localRotation_) * (p - localPosition_);
    return Vec3(localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0,
                localScale_.z != 0 ? p.z / localScale_.z : 0);
}

Mat4 Object::localToWorld() const {
    Mat4 m = Mat4::trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorld() * m : m;
}

Mat4 Object::worldToLocal() const { return inverse(localToWorld()); }

Component* Object::addComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner is set before the world hears of the component. The component must not be null.
    c->object_ = this;
    components_.push_back(std::move(component));
    if (live_) world_->componentAdded(*c);
    return c;
}

// Matches the exact type name, whereas get<T> also accepts derived types; the first one added
// wins.
Component* Object::getByType(const std::string& typeName) const {
    for (auto& c : components_)
        if (typeName == c->typeName()) return c.get();
    return nullptr;
}

}  // namespace host
