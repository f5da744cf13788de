#pragma once

#include "platform/runtime/Object.h"

#include <string>
#include <type_traits>

namespace platform {

template<typename T>
struct IsRef : std::false_type { };
template<typename T>
struct IsRef<Ref<T>> : std::true_type { };

// The one C++ type a message argument or result travels as, so that a call
// site and a method agree on signatures without spelling every conversion:
// object references and pointers travel as Id, integers as long, floats as
// double, string literals as std::string.
template<typename T, typename = void>
struct MessageTypeOf {
    using type = std::decay_t<T>;
};
template<typename T>
struct MessageTypeOf<T, std::enable_if_t<IsRef<std::decay_t<T>>::value>> {
    using type = Id;
};
template<typename T>
struct MessageTypeOf<T, std::enable_if_t<std::is_pointer_v<std::decay_t<T>> && std::is_base_of_v<Object, std::remove_pointer_t<std::decay_t<T>>>>> {
    using type = Id;
};
template<>
struct MessageTypeOf<std::nullptr_t> {
    using type = Id;
};
template<typename T>
struct MessageTypeOf<T, std::enable_if_t<(std::is_integral_v<std::decay_t<T>> && !std::is_same_v<std::decay_t<T>, bool>) || std::is_enum_v<std::decay_t<T>>>> {
    using type = long;
};
template<typename T>
struct MessageTypeOf<T, std::enable_if_t<std::is_floating_point_v<std::decay_t<T>>>> {
    using type = double;
};
template<typename T>
struct MessageTypeOf<T, std::enable_if_t<std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>>> {
    using type = std::string;
};

template<typename T>
using MessageType = typename MessageTypeOf<T>::type;

template<typename T>
MessageType<T> toMessageType(T&& value)
{
    using Target = MessageType<T>;
    if constexpr (std::is_same_v<Target, Id> && std::is_pointer_v<std::decay_t<T>>)
        return Id::retain(static_cast<Object*>(value));
    else if constexpr (std::is_same_v<Target, Id> && std::is_same_v<std::decay_t<T>, std::nullptr_t>)
        return Id();
    else
        return static_cast<Target>(std::forward<T>(value));
}

template<typename T>
constexpr bool isMessageType = std::is_same_v<T, MessageType<T>>;

}
