/*
 * Resolves the text of an address to an object, a component or a field with its current value.
 * resolveAddress splits the text at '#' and '.', finds the object or component through the three
 * scope lookups, and leaves a trailing field name to resolveField. Lookups by tag and class share
 * walkScope, which visits shown objects only, a template's tree before the roots; findPath goes by
 * name and applies no shown test of its own. The pointers handed out are borrowed from the scene,
 * and the target is meaningful only after a true return.
 */
#include "host/scene/Address.h"

#include <functional>

#include "host/World.h"

namespace host {

// A field that holds a component leads to the object carrying it. A field of another kind, or one
// holding no component, gives null; it does not fall back to the object that owns the field.
Object* AddressTarget::referredObject() const {
    if (!field) return object;
    if (fieldValue.kind == Value::Kind::Object) return fieldValue.object;
    if (fieldValue.kind == Value::Kind::Component && fieldValue.component)
        return &fieldValue.component->object();
    return nullptr;
}

Component* AddressTarget::referredComponent() const {
    if (!field) return component;
    return fieldValue.kind == Value::Kind::Component ? fieldValue.component : nullptr;
}

// Takes raw pointers from the world's owning list, so the scope must not outlive those roots. No
// local tree is set, so lookups go straight to the roots.
AddressScope AddressScope::of(const World& world) {
    AddressScope scope;
    for (auto& r : world.roots()) scope.roots.push_back(r.get());
    return scope;
}

namespace {

// Null counts as shown, which is why a root, having no parent, depends on its own flag alone.
bool shownUpwards(const Object* o) {
    for (; o; o = o->parent())
        if (!o->activeSelf()) return false;
    return true;
}

// Depth-first in scene order over shown objects below (and including) `top`.
bool walkShown(Object& top, bool above, const std::function<bool(Object&)>& visit) {
    // A hidden object cuts off its whole subtree: children are never visited, whatever their own
    // flags say. A true return means the visitor has found its match, and it passes up through
    // each level to end the walk.
    if (!above || !top.activeSelf()) return false;
    if (visit(top)) return true;
    for (std::size_t k = 0; k < top.children().size(); ++k)
        if (walkShown(*top.children()[k], true, visit)) return true;
    return false;
}

void walkScope(const AddressScope& scope, const std::function<bool(Object&)>& visit) {
    // The local tree may hang below other objects, so its ancestors' flags are checked first. The
    // roots need no such check.
    if (scope.local && walkShown(*scope.local, shownUpwards(scope.local->parent()), visit)) return;
    for (Object* r : scope.roots)
        if (r && walkShown(*r, true, visit)) return;
}

std::pair<std::string, std::string> splitFirst(const std::string& path) {
    const std::size_t slash = path.find('/');
    if (slash == std::string::npos) return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

// Leading slashes are dropped, so "/Canvas/Menu" and "Canvas/Menu" are the same path, and a path
// of slashes alone finds nothing.
Object* findPath(const AddressScope& scope, const std::string& wanted) {
    std::string path = wanted;
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (path.empty()) return nullptr;
    auto [first, rest] = splitFirst(path);
    if (scope.local) {
        // The path is tried below the local tree before its first name is compared with the tree's
        // own. With a local tree named Card, "Card/Icon" first looks for a child Card holding
        // Icon, and only then for Icon directly under the tree.
        if (Object* below = scope.local->findPath(path)) return below;
        if (first == scope.localName || first == scope.local->name())
            return rest.empty() ? scope.local : scope.local->findPath(rest);
    }
    // The first root with the matching name decides. If it lacks the rest of the path, later roots
    // of the same name are not tried.
    for (Object* r : scope.roots) {
        if (!r || r->name() != first) continue;
        return rest.empty() ? r : r->findPath(rest);
    }
    return nullptr;
}

Object* findTagged(const AddressScope& scope, const std::string& tag) {
    Object* found = nullptr;
    walkScope(scope, [&](Object& o) {
        if (o.compareTag(tag)) found = &o;
        return found != nullptr;
    });
    return found;
}

Component* findFirstOfClass(const AddressScope& scope, const std::string& className) {
    Component* found = nullptr;
    walkScope(scope, [&](Object& o) {
        found = o.getByType(className);
        return found != nullptr;
    });
    return found;
}

namespace {

bool resolveObjectPart(const AddressScope& scope, const std::string& part, Object*& out, std::string& error) {
    if (!part.empty() && part[0] == '@') {
        out = findTagged(scope, part.substr(1));
        if (!out) error = "no shown object is tagged \"" + part.substr(1) + "\"";
    } else {
        out = findPath(scope, part);
        if (!out) error = "no object \"" + part + "\"";
    }
    return out != nullptr;
}

// Expects either out.component or out.object to be set. With a component, only its class is
// searched for the field; with an object alone, its components are tried in order and the first
// that has the field also becomes out.component. Components whose class is not in the registry are
// passed over.
bool resolveField(const Registry& registry, const std::string& fieldName, AddressTarget& out,
                  std::string& error) {
    if (out.component) {
        const ClassInfo* info = registry.of(*out.component);
        out.field = info ? info->field(fieldName) : nullptr;
        if (!out.field) {
            error = std::string(out.component->typeName()) + " has no field \"" + fieldName + "\"";
            return false;
        }
    } else {
        for (auto& c : out.object->components()) {
            const ClassInfo* info = registry.of(*c);
            if (const FieldInfo* f = info ? info->field(fieldName) : nullptr) {
                out.component = c.get();
                out.field = f;
                break;
            }
        }
        if (!out.field) {
            error = "no component of \"" + out.object->path() + "\" has a field \"" + fieldName + "\"";
            return false;
        }
    }
    // This is a reading taken now; later changes to the field do not reach fieldValue.
    out.fieldValue = out.field->get(*out.component);
    return true;
}

}  // namespace

bool resolveAddress(const Registry& registry, const AddressScope& scope, const std::string& text,
                    AddressTarget& out, std::string& error) {
    out = AddressTarget{};
    if (text == "null") {
        out.null = true;
        return true;
    }
    if (text.empty()) {
        error = "empty address";
        return false;
    }
    // '#' is looked for before '.', so dots in the object part are left alone.
    // "Manager#ParkingManager.count" splits into object "Manager", class "ParkingManager" and
    // field "count"; the class ends at the first dot after the '#'.
    const std::size_t hash = text.find('#');
    if (hash != std::string::npos) {
        const std::string objectPart = text.substr(0, hash);
        std::string className = text.substr(hash + 1);
        std::string fieldName;
        const std::size_t dot = className.find('.');
        if (dot != std::string::npos) {
            fieldName = className.substr(dot + 1);
            className.erase(dot);
        }
        if (className.empty()) {
            error = "no component class after '#' in \"" + text + "\"";
            return false;
        }
        if (objectPart.empty()) {
            out.component = findFirstOfClass(scope, className);
            if (!out.component) {
                // The registry is asked only after the lookup has failed, to tell a misspelt class
                // from a known one that no shown object carries.
                error = registry.find(className) ? "no shown object has a " + className
                                                 : "unknown component class \"" + className + "\"";
                return false;
            }
        } else {
            Object* o = nullptr;
            if (!resolveObjectPart(scope, objectPart, o, error)) return false;
            out.component = o->getByType(className);
            if (!out.component) {
                error = registry.find(className) ? "object \"" + o->path() + "\" has no " + className
                                                 : "unknown component class \"" + className + "\"";
                return false;
            }
        }
        // Both branches above set only the component, so the object is taken from it here.
        out.object = &out.component->object();
        if (fieldName.empty()) return true;
        return resolveField(registry, fieldName, out, error);
    }

    // A whole name first, so objects whose names hold a '.' stay reachable.
    std::string firstError;
    if (resolveObjectPart(scope, text, out.object, firstError)) return true;
    const std::size_t dot = text.rfind('.');
    // The last dot can separate a field only if there is text on both sides and no '/' after it.
    // "Canvas/Menu.title" splits into "Canvas/Menu" and "title", but "A.b/C" does not split, since
    // its dot belongs to a name within the path.
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size() ||
        text.find('/', dot) != std::string::npos) {
        error = firstError;
        return false;
    }
    // If the shorter name fails too, the error reported is the one for the whole text, which is
    // what the script or scene author wrote.
    std::string ignored;
    if (!resolveObjectPart(scope, text.substr(0, dot), out.object, ignored)) {
        error = firstError;
        return false;
    }
    return resolveField(registry, text.substr(dot + 1), out, error);
}

bool resolveAddress(const World& world, const Registry& registry, const std::string& text, AddressTarget& out,
                    std::string& error) {
    return resolveAddress(registry, AddressScope::of(world), text, out, error);
}

}  // namespace host
