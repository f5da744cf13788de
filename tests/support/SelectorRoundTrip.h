#pragma once

#include "platform/foundation/Array.h"
#include "platform/foundation/Number.h"
#include "platform/runtime/Message.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Tables that prove each selector of a class reaches the C++ member it
// stands for. A property row sets two distinct values in C++ and reads each
// back through the getter, then sets each through the setter and reads it
// back in C++, so a getter or setter bound to a neighbouring member fails
// whatever the defaults are. Other rows compare what a selector does with
// what the C++ member does, in a state arranged so that a neighbour would
// answer otherwise.
namespace selector_tests {

struct SelectorRow {
    std::string className;
    // The class's own selectors the row proves; "+name" for a class method.
    std::vector<std::string> selectors;
    std::function<void()> prove;
};

inline platform::Id newInstance(const char* className)
{
    return platform::send<platform::Id>(platform::objc_getClass(className), "new");
}
using Maker = platform::Id (*)(const char* className);

template<typename T>
struct IsVector : std::false_type { };
template<typename T>
struct IsVector<std::vector<T>> : std::true_type { };
template<typename T>
struct RefTarget;
template<typename T>
struct RefTarget<platform::Ref<T>> {
    using type = T;
};

// A C++ value as a message carries it, and back: lists travel as arrays,
// numbers in a list as numbers.
template<typename T>
auto toMessage(const T& value)
{
    if constexpr (IsVector<T>::value) {
        std::vector<platform::Id> items;
        for (auto& item : value) {
            if constexpr (std::is_floating_point_v<typename T::value_type>)
                items.push_back(platform::Number::make(item));
            else
                items.push_back(item);
        }
        return platform::Id(platform::Array::make(std::move(items)));
    } else {
        return platform::toMessageType(value);
    }
}

template<typename T>
T fromMessage(const platform::Id& value)
{
    if constexpr (IsVector<T>::value) {
        T items;
        if (auto array = platform::cast<platform::Array>(value)) {
            for (auto& item : array->items())
                items.push_back(fromMessage<typename T::value_type>(item));
        }
        return items;
    } else if constexpr (platform::IsRef<T>::value) {
        return platform::cast<typename RefTarget<T>::type>(value);
    } else if constexpr (std::is_pointer_v<T>) {
        return dynamic_cast<T>(value.get());
    } else {
        static_assert(std::is_floating_point_v<T>, "a list item travels as an object or a number");
        auto number = platform::cast<platform::Number>(value);
        return number ? T(number->doubleValue()) : T();
    }
}

template<typename T, typename Message>
    requires(!std::is_same_v<Message, platform::Id>)
T fromMessage(const Message& value)
{
    return static_cast<T>(value);
}

// What a message answers for a C++ value of type T.
template<typename T>
using Answer = std::conditional_t<IsVector<T>::value, platform::Id, platform::MessageType<T>>;

template<typename T>
std::remove_cvref_t<T> plain(T&& value)
{
    return std::forward<T>(value);
}

// A getter–setter pair.
template<typename Owner, typename Value, typename Get, typename Set>
SelectorRow property(const char* className, const char* getter, const char* setter, Get get, Set set, Value first, Value second, Maker make = newInstance)
{
    return { className, { getter, setter }, [=] {
        platform::Id object = make(className);
        auto* owner = dynamic_cast<Owner*>(object.get());
        ASSERT_TRUE(owner) << className;
        for (const Value& value : { first, second }) {
            std::invoke(set, *owner, value);
            EXPECT_TRUE(fromMessage<Value>(platform::send<Answer<Value>>(object, getter)) == value) << getter << " does not read what C++ set";
        }
        for (const Value& value : { first, second }) {
            platform::send(object, setter, toMessage(value));
            EXPECT_TRUE(plain(std::invoke(get, *owner)) == value) << setter << " does not set what C++ reads";
        }
    } };
}

// A getter–setter pair keyed by a control state; a state other than the
// normal one proves that the key travels.
template<typename Owner, typename Value, typename Get, typename Set>
SelectorRow keyedProperty(const char* className, const char* getter, const char* setter, Get get, Set set, long key, Value first, Value second)
{
    return { className, { getter, setter }, [=] {
        platform::Id object = newInstance(className);
        auto* owner = dynamic_cast<Owner*>(object.get());
        ASSERT_TRUE(owner) << className;
        for (const Value& value : { first, second }) {
            std::invoke(set, *owner, value, key);
            EXPECT_TRUE(fromMessage<Value>(platform::send<Answer<Value>>(object, getter, key)) == value) << getter << " does not read what C++ set";
        }
        for (const Value& value : { first, second }) {
            platform::send(object, setter, toMessage(value), key);
            EXPECT_TRUE(plain(std::invoke(get, *owner, key)) == value) << setter << " does not set what C++ reads";
        }
    } };
}

// A getter without a setter: `arrange` moves the value away from a fresh
// object's, and the selector then answers what the C++ member answers.
template<typename Owner, typename Get, typename Arrange>
SelectorRow reading(const char* className, const char* getter, Get get, Arrange arrange, Maker make = newInstance)
{
    return { className, { getter }, [=] {
        platform::Id object = make(className);
        auto* owner = dynamic_cast<Owner*>(object.get());
        ASSERT_TRUE(owner) << className;
        using Value = std::remove_cvref_t<std::invoke_result_t<Get, Owner&>>;
        Value before = std::invoke(get, *owner);
        arrange(*owner);
        Value after = std::invoke(get, *owner);
        ASSERT_FALSE(after == before) << "the row for " << getter << " must change its value";
        EXPECT_TRUE(fromMessage<Value>(platform::send<Answer<Value>>(object, getter)) == after) << getter << " does not read what C++ reads";
    } };
}

// Any other selectors, proven by the row's own steps.
inline SelectorRow row(const char* className, std::vector<std::string> selectors, std::function<void()> prove)
{
    return { className, std::move(selectors), std::move(prove) };
}

// The class's own selectors that no row proves, and the selectors rows name
// that the class does not have.
inline std::vector<std::string> unprovenSelectors(const std::vector<SelectorRow>& rows)
{
    std::vector<std::string> problems;
    std::set<std::string> classNames;
    std::set<std::pair<std::string, std::string>> proven;
    for (auto& row : rows) {
        classNames.insert(row.className);
        for (auto& selector : row.selectors)
            proven.insert({ row.className, selector });
    }
    std::set<std::pair<std::string, std::string>> defined;
    for (auto& name : classNames) {
        platform::Class* cls = platform::objc_getClass(name);
        if (!cls) {
            problems.push_back("no class " + name);
            continue;
        }
        for (auto& selector : cls->ownSelectors())
            defined.insert({ name, selector });
        for (auto& selector : cls->metaclass()->ownSelectors())
            defined.insert({ name, "+" + selector });
    }
    for (auto& entry : defined) {
        if (!proven.count(entry))
            problems.push_back(entry.first + " " + entry.second + " has no row");
    }
    for (auto& entry : proven) {
        if (!defined.count(entry))
            problems.push_back(entry.first + " " + entry.second + " is not a selector of the class");
    }
    return problems;
}

inline void PrintTo(const SelectorRow& row, std::ostream* out)
{
    *out << row.className;
    for (auto& selector : row.selectors)
        *out << " " << selector;
}

// "UIView_setFrame_" style names for parameterised tests.
inline std::string rowName(const testing::TestParamInfo<SelectorRow>& info)
{
    std::string name = info.param.className + "_" + info.param.selectors.front();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

}
