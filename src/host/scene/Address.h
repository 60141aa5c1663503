#pragma once
// Addresses that name objects, components and fields in scene files and scenario
// scripts:
//   Canvas/FinishMenu        object by path of names from a root (first match at each level)
//   @Player                  the first shown object with that tag
//   #ParkingManager          the first component of that class on a shown object
//   Manager#ParkingManager   that component on the object at that path
//   X.field                  a field of component X (or of the first component of object X
//                            that has it); commands that need an object use what it refers to
//   null                     nothing
#include <string>
#include <vector>

#include "host/Registry.h"
#include "host/Value.h"

namespace host {

class World;

// What an address names.
struct AddressTarget {
    bool null = false;               // the address "null"
    Object* object = nullptr;        // the object named, or the object of the component
    Component* component = nullptr;  // for component and field addresses
    const FieldInfo* field = nullptr;
    Value fieldValue;  // the field's value when the address was resolved

    // What a command that needs an object uses: for a field, the object it refers to.
    Object* referredObject() const;
    // What a command that needs a component uses: for a field, the component it refers to.
    Component* referredComponent() const;
};

// Where addresses are looked up. Scene loading resolves against trees that are not live
// yet (and a template's own tree first); everything else against the world's roots.
struct AddressScope {
    // Root objects in scene order.
    std::vector<Object*> roots;
    // A template's tree, searched before `roots`. Paths are tried below it first, then
    // as a path starting with its own name (the authored name, which a copy may change).
    Object* local = nullptr;
    std::string localName;

    static AddressScope of(const World& world);
};

// Resolves `text`; on failure returns false with `error` saying what is missing.
bool resolveAddress(const Registry& registry, const AddressScope& scope, const std::string& text,
                    AddressTarget& out, std::string& error);
bool resolveAddress(const World& world, const Registry& registry, const std::string& text, AddressTarget& out,
                    std::string& error);

// Object lookups over a scope, used by the resolver and the scene loader. "Shown" follows
// each object's own flag up its tree, so it also holds for trees that are not live.
Object* findPath(const AddressScope& scope, const std::string& path);
Object* findTagged(const AddressScope& scope, const std::string& tag);
Component* findFirstOfClass(const AddressScope& scope, const std::string& className);

}  // namespace host
