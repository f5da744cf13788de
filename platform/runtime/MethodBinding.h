#pragma once

#include "platform/runtime/Message.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

// Runtime methods made from C++ member functions, so that a class's selector
// table reads as one line per selector. The receiver is checked with a
// dynamic cast: an object of another C++ type (a plain object given a class's
// selectors by a hook) answers zero and ignores the message.
namespace platform::MethodBinding {

template<typename T>
struct Member;
template<typename C, typename R, typename... P>
struct Member<R (C::*)(P...)> {
    using Owner = C;
    using Result = R;
    static constexpr size_t arity = sizeof...(P);
};
template<typename C, typename R, typename... P>
struct Member<R (C::*)(P...) const> : Member<R (C::*)(P...)> { };

// How a C++ parameter travels in a message, and the value the member is
// called with, which lives for the call: references to objects travel as Id
// (cast back on arrival; another kind of object arrives as nil), everything
// else as its message type. Other layers add their own kinds (arrays of
// objects travel as arrays) by specialising Argument.
template<typename T>
struct Argument {
    using Message = MessageType<T>;
    explicit Argument(Message value)
        : m_value(static_cast<T>(std::move(value)))
    {
    }
    T& get() { return m_value; }

private:
    T m_value;
};

template<typename T>
struct Argument<Ref<T>> {
    using Message = Id;
    explicit Argument(const Id& value)
        : m_value(cast<T>(value))
    {
    }
    Ref<T>& get() { return m_value; }

private:
    Ref<T> m_value;
};

// An out-parameter: the caller's slot (or none) is read on the way in and
// written back once the call is over.
template<typename T>
struct Argument<Ref<T>*> {
    using Message = Id*;
    explicit Argument(Id* slot)
        : m_slot(slot)
        , m_value(slot ? cast<T>(*slot) : nullptr)
    {
    }
    ~Argument()
    {
        if (m_slot)
            *m_slot = m_value;
    }
    Argument(const Argument&) = delete;
    Argument& operator=(const Argument&) = delete;
    Ref<T>* get() { return m_slot ? &m_value : nullptr; }

private:
    Id* m_slot;
    Ref<T> m_value;
};

// A block handed to C++: it receives its arguments as C++ values and passes
// them on as message values. A nil block stays empty.
template<typename... A>
struct Argument<std::function<void(A...)>> {
    using Message = std::function<void(MessageType<A>...)>;
    explicit Argument(Message block)
    {
        if (block)
            m_value = [block = std::move(block)](A... arguments) { block(toMessageType(std::forward<A>(arguments))...); };
    }
    std::function<void(A...)>& get() { return m_value; }

private:
    std::function<void(A...)> m_value;
};

template<typename T>
using ArgumentOf = Argument<std::remove_cvref_t<T>>;
template<typename R>
using ResultOf = std::conditional_t<std::is_void_v<R>, void, MessageType<std::remove_cvref_t<R>>>;

template<auto Function, typename Owner, typename R, typename... P>
Implementation bindMember(R (Owner::*)(P...))
{
    using Result = ResultOf<R>;
    return method<Result(Id, typename ArgumentOf<P>::Message...)>([](Id self, typename ArgumentOf<P>::Message... values) -> Result {
        auto* object = dynamic_cast<Owner*>(self.get());
        if constexpr (std::is_void_v<Result>) {
            if (object)
                (object->*Function)(ArgumentOf<P>(std::move(values)).get()...);
        } else {
            if (!object)
                return Result();
            return toMessageType((object->*Function)(ArgumentOf<P>(std::move(values)).get()...));
        }
    });
}

template<auto Function, typename Owner, typename R, typename... P>
Implementation bindMember(R (Owner::*)(P...) const)
{
    return bindMember<Function>(static_cast<R (Owner::*)(P...)>(nullptr));
}

// Any member function: the message's arguments are its parameters, its
// result is the message's result.
template<auto Function>
Implementation member()
{
    return bindMember<Function>(Function);
}

// An init… method: the member initialises, the message answers the receiver.
template<auto Function, typename Owner, typename... P>
Implementation bindInitializer(void (Owner::*)(P...))
{
    return method<Id(Id, typename ArgumentOf<P>::Message...)>([](Id self, typename ArgumentOf<P>::Message... values) {
        auto* object = dynamic_cast<Owner*>(self.get());
        if (!object)
            return Id();
        (object->*Function)(ArgumentOf<P>(std::move(values)).get()...);
        return self;
    });
}

template<auto Function>
Implementation initializer()
{
    return bindInitializer<Function>(Function);
}

// A class method made from a static member function; the receiver (the class
// object) plays no part.
template<auto Function, typename R, typename... P>
Implementation bindClassMethod(R (*)(P...))
{
    using Result = ResultOf<R>;
    return method<Result(Id, typename ArgumentOf<P>::Message...)>([](Id, typename ArgumentOf<P>::Message... values) -> Result {
        if constexpr (std::is_void_v<Result>)
            Function(ArgumentOf<P>(std::move(values)).get()...);
        else
            return toMessageType(Function(ArgumentOf<P>(std::move(values)).get()...));
    });
}

template<auto Function>
Implementation classMethod()
{
    return bindClassMethod<Function>(Function);
}

// The shapes a property's selectors have, named so that a table binding a
// getter to a setter (or a keyed accessor to a plain one) does not compile.
template<auto Function, size_t arity, bool answers>
concept Shaped = Member<decltype(Function)>::arity == arity && !std::is_void_v<typename Member<decltype(Function)>::Result> == answers;

template<auto Function>
    requires Shaped<Function, 0, true>
Implementation getter() { return member<Function>(); }

template<auto Function>
    requires Shaped<Function, 1, false>
Implementation setter() { return member<Function>(); }

// A getter and a setter keyed by one more argument (a control state).
template<auto Function>
    requires Shaped<Function, 1, true>
Implementation keyedGetter() { return member<Function>(); }

template<auto Function>
    requires Shaped<Function, 2, false>
Implementation keyedSetter() { return member<Function>(); }

template<auto Function>
    requires Shaped<Function, 0, false>
Implementation command() { return member<Function>(); }

}
