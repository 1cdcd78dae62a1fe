/*
 * Connects control events to registered operations on scene objects. ReadOperationBindings checks
 * each authored entry while loading and stores the target with the names, not the component or
 * operation found. Invoke looks these up again through the same FindOn at each call, so components
 * may come and go between load and call. Problems met while loading go to the load context, those
 * met in a call to the log.
 */
#include "engine/ui/OperationBinding.h"

#include "engine/core/Log.h"

namespace engine::ui {
namespace {

// A component without an operation means the named type is on the object but does not offer that
// operation; both null means no component matched.
struct Found {
    Component* component = nullptr;
    const OperationInfo* operation = nullptr;
};

// With a type name, the first component of that type or a derived one decides, even if a later one
// has the operation. Without a name, the search goes on until some component offers it.
Found FindOn(const GameObject& go, std::string_view component, std::string_view operation) {
    const TypeInfo* type = component.empty() ? nullptr : TypeRegistry::Find(component);
    for (const auto& c : go.components()) {
        if (c->IsDestroying()) continue;
        const TypeInfo* info = c->typeInfo();
        if (!info || (type && !info->IsA(*type))) continue;
        if (const OperationInfo* op = info->FindOperation(operation)) return {c.get(), op};
        if (type) return {c.get(), nullptr};
    }
    return {};
}

std::string Describe(const OperationBinding& b) {
    return (b.component.empty() ? std::string() : b.component + ".") + b.operation;
}

}  // namespace

// Failures are logged rather than thrown: a lost target, a missing operation or a FieldError from
// the call ends only this binding, and InvokeAll carries on with the next.
void OperationBinding::Invoke(const Json& value) const {
    GameObject* go = target.get();
    if (!go) {
        Log::Error("UI call " + Describe(*this) + ": its target no longer exists");
        return;
    }
    const Found f = FindOn(*go, component, operation);
    if (!f.operation) {
        Log::Error("UI call " + Describe(*this) + ": not found on \"" + go->name() + "\"");
        return;
    }
    try {
        // An operation without an argument ignores both values. Otherwise the authored argument
        // wins: with 3 authored, a slider's own value is not passed.
        if (f.operation->call)
            f.operation->call(*f.component);
        else
            f.operation->callWithArgument(*f.component, argument.is_null() ? value : argument);
    } catch (const FieldError& e) {
        Log::Error("UI call " + Describe(*this) + " on \"" + go->name() + "\": " + e.what());
    }
}

void InvokeAll(const std::vector<OperationBinding>& bindings, const Json& value) {
    // A call may change the list (a handler rebinding its own button): go through a copy.
    const std::vector<OperationBinding> calls = bindings;
    for (const OperationBinding& b : calls) b.Invoke(value);
}

void ReadOperationBindings(const Json& j, std::vector<OperationBinding>& out, LoadContext& ctx,
                           bool valued) {
    if (!j.is_array()) throw FieldError("expected a list of calls");
    // Cleared only after the type check, so input that is not a list leaves the old bindings in
    // place.
    out.clear();
    for (const Json& e : j) {
        if (!e.is_object() || !e.contains("target") || !e.contains("operation") ||
            !e["target"].is_string() || !e["operation"].is_string()) {
            ctx.Error("a call needs \"target\" and \"operation\"");
            continue;
        }
        OperationBinding b;
        b.operation = e["operation"].get<std::string>();
        b.component = e.value("component", std::string());
        b.argument = e.value("argument", Json());
        const std::string path = e["target"].get<std::string>();
        GameObject* go = ctx.ResolveObject(path);
        if (!go) {
            ctx.Error("no object at \"" + path + "\"");
            continue;
        }
        // This check must come before FindOn, which treats an unregistered type name like no name
        // and would search all components.
        if (!b.component.empty() && !TypeRegistry::Find(b.component)) {
            ctx.Error("unknown component type \"" + b.component + "\"");
            continue;
        }
        const Found f = FindOn(*go, b.component, b.operation);
        if (!f.operation) {
            ctx.Error("\"" + path + "\" has no operation " + Describe(b));
            continue;
        }
        // An argument written as null counts as missing. That is acceptable only for a control
        // that passes its own value, because Invoke would otherwise hand null to the operation.
        if (!f.operation->call && b.argument.is_null() && !valued) {
            ctx.Error("operation " + Describe(b) + " needs an \"argument\"");
            continue;
        }
        // Only entries that passed every check get here; a bad one is skipped and the rest keep
        // their authored order.
        b.target = go;
        out.push_back(std::move(b));
    }
}

}  // namespace engine::ui
