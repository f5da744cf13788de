#pragma once

#include "platform/runtime/Hooking.h"

#include <functional>
#include <vector>

namespace tessaline::core {

// One row of a host's hook table: a replaced method (the host's previous
// implementation goes into the row's slot) or an added method with its type
// encoding. A row whose class does not exist installs nothing.
struct HookRow {
    enum class Kind { Replace, Add };
    Kind kind;
    const char* className;
    bool classSide;
    const char* selector;
    const char* typeEncoding;
    std::function<bool(platform::Class*)> install;
};

template<typename R, typename... Args>
HookRow replace(const char* className, const char* selector, R (*replacement)(platform::Id, Args...), platform::Slot<R(platform::Id, Args...)>& previous)
{
    return { HookRow::Kind::Replace, className, false, selector, "", [selector, replacement, &previous](platform::Class* cls) {
                return platform::MSHookMessageEx(cls, selector, replacement, &previous);
            } };
}

// A class method: the hook goes on the class object's own class.
template<typename R, typename... Args>
HookRow replaceClassMethod(const char* className, const char* selector, R (*replacement)(platform::Id, Args...), platform::Slot<R(platform::Id, Args...)>& previous)
{
    HookRow row = replace(className, selector, replacement, previous);
    row.classSide = true;
    return row;
}

template<typename R, typename... Args>
HookRow add(const char* className, const char* selector, const char* typeEncoding, R (*implementation)(platform::Id, Args...))
{
    return { HookRow::Kind::Add, className, false, selector, typeEncoding, [selector, typeEncoding, implementation](platform::Class* cls) {
                return platform::class_addMethod(cls, selector, platform::method(implementation, typeEncoding), typeEncoding);
            } };
}

// Installs the rows in order; answers how many installed.
size_t installHookRows(const std::vector<HookRow>&);

}
