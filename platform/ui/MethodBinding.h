#pragma once

#include "platform/runtime/Message.h"

#include <type_traits>

// Runtime methods made from C++ member functions, so that a class's selector
// table reads as one line per selector. The receiver is checked with a
// dynamic cast: an object of another C++ type (a plain object given a
// toolkit class's selectors by a hook) answers zero and ignores setters.
namespace platform::MethodBinding {

template<typename T>
struct Member;
template<typename C, typename R>
struct Member<R (C::*)() const> {
    using Owner = C;
    using Result = R;
};
template<typename C, typename P>
struct Member<void (C::*)(P)> {
    using Owner = C;
    using Parameter = P;
};
template<typename C>
struct Member<void (C::*)()> {
    using Owner = C;
};
template<typename C, typename R, typename K>
struct Member<R (C::*)(K) const> {
    using Owner = C;
    using Result = R;
    using Key = K;
};
template<typename C, typename P, typename K>
struct Member<void (C::*)(P, K)> {
    using Owner = C;
    using Parameter = P;
    using Key = K;
};

// How a C++ parameter travels in a message: references to objects as Id
// (cast back on arrival; another kind of object arrives as nil), everything
// else as its message type.
template<typename T>
struct Argument {
    using Message = MessageType<T>;
    static T from(Message value) { return static_cast<T>(value); }
};
template<typename T>
struct Argument<Ref<T>> {
    using Message = Id;
    static Ref<T> from(const Id& value) { return cast<T>(value); }
};

template<auto Function>
Implementation getter()
{
    using Traits = Member<decltype(Function)>;
    using Owner = typename Traits::Owner;
    using Result = MessageType<std::decay_t<typename Traits::Result>>;
    return method<Result(Id)>([](Id self) -> Result {
        auto* object = dynamic_cast<Owner*>(self.get());
        if (!object)
            return Result();
        return toMessageType((object->*Function)());
    });
}

template<auto Function>
Implementation setter()
{
    using Traits = Member<decltype(Function)>;
    using Owner = typename Traits::Owner;
    using Passing = Argument<std::decay_t<typename Traits::Parameter>>;
    return method<void(Id, typename Passing::Message)>([](Id self, typename Passing::Message value) {
        if (auto* object = dynamic_cast<Owner*>(self.get()))
            (object->*Function)(Passing::from(value));
    });
}

// A getter and a setter keyed by one more argument (a control state).
template<auto Function>
Implementation keyedGetter()
{
    using Traits = Member<decltype(Function)>;
    using Owner = typename Traits::Owner;
    using Result = MessageType<std::decay_t<typename Traits::Result>>;
    using Key = Argument<std::decay_t<typename Traits::Key>>;
    return method<Result(Id, typename Key::Message)>([](Id self, typename Key::Message key) -> Result {
        auto* object = dynamic_cast<Owner*>(self.get());
        if (!object)
            return Result();
        return toMessageType((object->*Function)(Key::from(key)));
    });
}

template<auto Function>
Implementation keyedSetter()
{
    using Traits = Member<decltype(Function)>;
    using Owner = typename Traits::Owner;
    using Passing = Argument<std::decay_t<typename Traits::Parameter>>;
    using Key = Argument<std::decay_t<typename Traits::Key>>;
    return method<void(Id, typename Passing::Message, typename Key::Message)>([](Id self, typename Passing::Message value, typename Key::Message key) {
        if (auto* object = dynamic_cast<Owner*>(self.get()))
            (object->*Function)(Passing::from(value), Key::from(key));
    });
}

template<auto Function>
Implementation command()
{
    using Owner = typename Member<decltype(Function)>::Owner;
    return method<void(Id)>([](Id self) {
        if (auto* object = dynamic_cast<Owner*>(self.get()))
            (object->*Function)();
    });
}

}
