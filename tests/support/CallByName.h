#pragma once
// Calls a component's operation the way a scene button does: by the name it is registered
// under, so a test fails when the name or the registration is wrong, not only the code.
#include <gtest/gtest.h>

#include <string>

#include "host/Component.h"
#include "host/Registry.h"
#include "host/Value.h"

inline void callByName(const host::Registry& registry, host::Component& c, const std::string& operation,
                       const host::Value& arg = host::Value::none()) {
    const host::ClassInfo* info = registry.of(c);
    ASSERT_NE(info, nullptr) << c.typeName() << " is not registered";
    const host::OperationInfo* op = info->operation(operation);
    ASSERT_NE(op, nullptr) << c.typeName() << " has no operation " << operation;
    op->call(c, arg);
}
