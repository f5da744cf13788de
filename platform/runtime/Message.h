#pragma once

#include "platform/runtime/Class.h"
#include "platform/runtime/MessageTypes.h"
#include "platform/runtime/RuntimeError.h"

#include <string>
#include <string_view>

namespace platform {

[[noreturn]] void throwUnrecognizedSelector(const Id& receiver, std::string_view selector);
[[noreturn]] void throwSignatureMismatch(const Id& receiver, std::string_view selector, const Implementation&, const std::type_info& called);

template<typename R, typename... Args>
R invoke(const Implementation& method, const Id& receiver, std::string_view selector, Args&&... args)
{
    using Signature = R(Id, MessageType<Args>...);
    auto* function = method.as<Signature>();
    if (!function)
        throwSignatureMismatch(receiver, selector, method, typeid(Signature));
    return (*function)(receiver, toMessageType(std::forward<Args>(args))...);
}

// Sends a message: the receiver's class chain answers it. A message to nil does
// nothing and answers zero or nil; a selector that no class answers is a
// programming error and raises RuntimeError naming the class and selector.
template<typename R = void, typename Receiver, typename... Args>
R send(Receiver&& receiver, std::string_view selector, Args&&... args)
{
    static_assert(std::is_void_v<R> || isMessageType<R>, "results travel as their message type (Id, long, double, ...)");
    Id target = toMessageType(std::forward<Receiver>(receiver));
    if (!target)
        return R();
    auto method = target->isa()->findMethod(selector);
    if (!method)
        throwUnrecognizedSelector(target, selector);
    return invoke<R>(*method, target, selector, std::forward<Args>(args)...);
}

// Calls the implementation that `cls`'s superclass chain has for the selector:
// what a subclass's override does to reach the inherited behaviour.
template<typename R = void, typename... Args>
R sendSuper(Class* cls, const Id& receiver, std::string_view selector, Args&&... args)
{
    if (!receiver)
        return R();
    const Implementation* method = cls->superclass() ? cls->superclass()->findMethod(selector) : nullptr;
    if (!method)
        throwUnrecognizedSelector(receiver, selector);
    return invoke<R>(*method, receiver, selector, std::forward<Args>(args)...);
}

bool respondsToSelector(const Id& receiver, std::string_view selector);
bool isKindOfClass(const Id& object, const Class* cls);

// Wraps a callable as a method body of the given signature. The first
// parameter is always the receiver.
template<typename Signature, typename Function>
Implementation method(Function&& function, std::string typeEncoding = {})
{
    return Implementation::make<Signature>(std::function<Signature>(std::forward<Function>(function)), std::move(typeEncoding));
}

template<typename R, typename... Args>
Implementation method(R (*function)(Id, Args...), std::string typeEncoding = {})
{
    static_assert((isMessageType<Args> && ...), "method parameters must be message types");
    return Implementation::make<R(Id, Args...)>(std::function<R(Id, Args...)>(function), std::move(typeEncoding));
}

}
