/*
 * Ties UI events to operations looked up by name. resolve stores the component and operation it
 * finds in the binding, so invoke only has to choose the argument and make the call, and invokeAll
 * does this for a control's whole list. The field traits turn such a list into text for reading,
 * and accept only resolved bindings or a clearing value when it is set.
 */
#include "host/Binding.h"

#include "host/Log.h"

namespace host {

bool Binding::resolve(const Registry& registry, Object* target, Component* component, const std::string& operation,
                      Binding& out, std::string& error) {
    out = Binding{};
    out.operation = operation;
    out.object = target ? target : (component ? &component->object() : nullptr);
    if (!out.object) {
        error = "the binding has no target";
        return false;
    }
    // A named component is binding: if it lacks the operation, neither its siblings nor the object
    // operations are tried.
    if (component) {
        const ClassInfo* info = registry.of(*component);
        const OperationInfo* op = info ? info->operation(operation) : nullptr;
        if (!op) {
            error = std::string(component->typeName()) + " has no operation \"" + operation + "\"";
            return false;
        }
        out.component = component;
        out.op = op;
        return true;
    }
    // The first component with the operation wins, even over an object operation of the same name.
    for (auto& c : out.object->components()) {
        const ClassInfo* info = registry.of(*c);
        if (const OperationInfo* op = info ? info->operation(operation) : nullptr) {
            out.component = c.get();
            out.op = op;
            return true;
        }
    }
    // Leaves component null, which is how invoke tells an object operation from a component one.
    if (isObjectOperation(operation)) return true;
    error = "no component of " + out.object->path() + " has an operation \"" + operation + "\"";
    return false;
}

void Binding::invoke(const Value* eventValue) const {
    const Value none;
    // A fixed argument beats the event's value: a slider at 0.7 bound with argument 2 sends 2.
    const Value& arg = hasArgument ? argument : (eventValue ? *eventValue : none);
    if (component) {
        if (component->destroyed() || !op) return;
        op->call(*component, arg);
        return;
    }
    // Any nonzero number shows the object, and zero hides it.
    if (object && operation == "SetActive") object->setActive(arg.number() != 0);
}

void invokeAll(const Bindings& bindings, const Value* eventValue) {
    // A binding may change the list's owner (a panel hiding itself): walk a copy.
    const Bindings copy = bindings;
    for (const auto& b : copy) b.invoke(eventValue);
}

Value FieldTraits<Bindings>::get(const Bindings& b) {
    std::vector<Value> out;
    for (auto& x : b) {
        std::string text = (x.object ? x.object->path() : std::string("null")) + "." + x.operation;
        out.push_back(Value::ofString(text));
    }
    return Value::ofList(std::move(out));
}

bool FieldTraits<Bindings>::set(Bindings& b, const Value& v, std::string& err) {
    if (v.kind == Value::Kind::None) {
        b.clear();
        return true;
    }
    if (v.kind == Value::Kind::List) {
        // The scene loader hands over the bindings it resolved, each as a "binding" asset.
        Bindings made;
        for (const Value& item : v.list) {
            if (item.kind != Value::Kind::Asset || item.s != "binding" || !item.asset) {
                err = "event bindings are made by the scene loader";
                return false;
            }
            made.push_back(*static_cast<const Binding*>(item.asset));
        }
        // Replaced only after the whole list has been checked, so one bad item leaves the old
        // bindings in place.
        b = std::move(made);
        return true;
    }
    err = "event bindings are made by the scene loader";
    return false;
}

}  // namespace host
