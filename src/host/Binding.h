#pragma once
// Event bindings of UI controls: "on click, call operation X of that component (with
// this argument)". Scene files list them as {target, operation, argument}; a binding
// without an argument passes the control's own value (a toggle's state, a slider's value).
#include <string>
#include <vector>

#include "host/Registry.h"

namespace host {

struct Binding {
    Object* object = nullptr;        // the target object
    Component* component = nullptr;  // the component whose operation is called; null for object operations
    std::string operation;
    const OperationInfo* op = nullptr;  // resolved when the binding is made
    bool hasArgument = false;
    Value argument;

    // Operations every object offers to bindings.
    static bool isObjectOperation(const std::string& name) { return name == "SetActive"; }

    // Finds the operation on `target` (the component if given, else the first component of
    // the object that has it, else an object operation). Returns false with a reason.
    static bool resolve(const Registry& registry, Object* target, Component* component, const std::string& operation,
                        Binding& out, std::string& error);

    void invoke(const Value* eventValue = nullptr) const;
};

using Bindings = std::vector<Binding>;

void invokeAll(const Bindings& bindings, const Value* eventValue = nullptr);

template <>
struct FieldTraits<Bindings> {
    static FieldType type() { return FieldType(FieldKind::Bindings); }
    static Value get(const Bindings& b);
    // Bindings are made by the scene loader (which resolves targets); a Value can only clear them.
    static bool set(Bindings& b, const Value& v, std::string& err);
    static void remap(Bindings& b, const RefMap& m) {
        for (auto& x : b) {
            x.object = m.map(x.object);
            x.component = m.map(x.component);
        }
    }
};

}  // namespace host
