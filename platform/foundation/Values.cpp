// The runtime classes of the property-list value types.
#include "platform/foundation/Array.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

// The class is built once, on the first call, and later calls answer the same pointer. Its
// conversion methods go through the shared value conversions, so a message to a string and a
// direct call read the text alike.
Class* String::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("NSString", rootClass());
        c->setMethod("boolValue", method<bool(Id)>([](Id self) { return platform::boolValue(self); }));
        c->setMethod("integerValue", method<long(Id)>([](Id self) { return platform::integerValue(self); }));
        c->setMethod("doubleValue", method<double(Id)>([](Id self) { return platform::doubleValue(self); }));
        // The result is rounded to float and then widened, so "0.1" answers about 0.10000000149,
        // not the nearest double to 0.1.
        c->setMethod("floatValue", method<double(Id)>([](Id self) { return static_cast<double>(platform::floatValue(self)); }));
        c->setMethod("isEqualToString:", method<bool(Id, Id)>([](Id self, Id other) {
            // Nil or an object of another kind gives no text, so the comparison answers false.
            auto text = stringValue(other);
            return text && isEqualToString(self, *text);
        }));
        return c;
    }();
    return cls;
}

Ref<String> String::make(std::string text)
{
    // The qualification is needed: inside the class, plain make would find String::make itself.
    return platform::make<String>(std::move(text));
}

std::optional<std::string> stringValue(const Id& object)
{
    // An empty string object gives an empty text, which callers can tell from the nullopt of nil
    // or another kind.
    if (auto* string = dynamic_cast<String*>(object.get()))
        return string->text();
    return std::nullopt;
}

bool isEqualToString(const Id& object, std::string_view text)
{
    auto* string = dynamic_cast<String*>(object.get());
    return string && string->text() == text;
}

Class* Number::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("NSNumber", rootClass());
        // Without "platform::" the name would find Number's own boolValue, which takes no
        // argument. The free function then calls that member.
        c->setMethod("boolValue", method<bool(Id)>([](Id self) { return platform::boolValue(self); }));
        c->setMethod("integerValue", method<long(Id)>([](Id self) { return platform::integerValue(self); }));
        c->setMethod("doubleValue", method<double(Id)>([](Id self) { return platform::doubleValue(self); }));
        c->setMethod("floatValue", method<double(Id)>([](Id self) { return static_cast<double>(platform::floatValue(self)); }));
        return c;
    }();
    return cls;
}

// Keeps one form for each whole number that fits a signed 64-bit integer: an unsigned 5 is stored
// as signed 5, while 9223372036854775808 stays unsigned.
Ref<Number> Number::make(Value value)
{
    if (auto* unsignedValue = std::get_if<uint64_t>(&value); unsignedValue && *unsignedValue <= uint64_t(INT64_MAX))
        value = static_cast<int64_t>(*unsignedValue);
    return platform::make<Number>(value);
}

bool Number::boolValue() const
{
    // A NaN differs from 0, so it reads as true.
    return std::visit([](auto v) { return v != 0; }, m_value);
}

int64_t Number::integerValue() const
{
    return std::visit([](auto v) -> int64_t {
        if constexpr (std::is_same_v<decltype(v), double>) {
            // clamp would pass a NaN through, and converting that to an integer is undefined.
            if (std::isnan(v))
                return 0;
            // The upper bound is the largest double below 2^63, because 2^63 itself does not fit.
            // So 1e300 reads as 9223372036854774784, slightly under INT64_MAX.
            return static_cast<int64_t>(std::clamp(v, -9.2233720368547758e18, 9.2233720368547748e18));
        } else {
            // An unsigned value above INT64_MAX wraps: 18446744073709551615 reads as -1.
            return static_cast<int64_t>(v);
        }
    }, m_value);
}

uint64_t Number::unsignedLongLongValue() const
{
    // Large unsigned values are taken directly, before integerValue could wrap or clamp them. The
    // others go through it, so -1 answers 18446744073709551615.
    if (auto* unsignedValue = std::get_if<uint64_t>(&m_value))
        return *unsignedValue;
    return static_cast<uint64_t>(integerValue());
}

double Number::doubleValue() const
{
    return std::visit([](auto v) { return static_cast<double>(v); }, m_value);
}

std::string Number::description() const
{
    if (auto* real = std::get_if<double>(&m_value)) {
        char text[32];
        // Seventeen significant digits are enough to read the same double back, at the price of
        // 0.1 printing as 0.10000000000000001. The longest result has 24 characters and fits the
        // buffer.
        std::snprintf(text, sizeof text, "%.17g", *real);
        return text;
    }
    // Asked before the signed case, where a value above INT64_MAX would print as negative.
    if (isUnsigned())
        return std::to_string(unsignedLongLongValue());
    return std::to_string(integerValue());
}

Class* Data::staticClass()
{
    // The class adds no methods of its own to those of the root class.
    static Class* cls = Class::define("NSData", rootClass());
    return cls;
}

Ref<Data> Data::make(std::vector<uint8_t> bytes)
{
    return platform::make<Data>(std::move(bytes));
}

Class* Date::staticClass()
{
    static Class* cls = Class::define("NSDate", rootClass());
    return cls;
}

Ref<Date> Date::make(double seconds)
{
    return platform::make<Date>(seconds);
}

Class* Array::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("NSArray", rootClass());
        c->setMethod("count", method<long(Id)>([](Id self) { return static_cast<long>(cast<Array>(self)->count()); }));
        c->setMethod("objectAtIndex:", method<Id(Id, long)>([](Id self, long index) {
            // The sign is tested before the cast, which would turn -1 into a huge index.
            return index < 0 ? Id() : cast<Array>(self)->objectAtIndex(static_cast<size_t>(index));
        }));
        return c;
    }();
    return cls;
}

Ref<Array> Array::make(std::vector<Id> items)
{
    return platform::make<Array>(std::move(items));
}

Class* Dictionary::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("NSDictionary", rootClass());
        c->setMethod("count", method<long(Id)>([](Id self) { return static_cast<long>(cast<Dictionary>(self)->count()); }));
        c->setMethod("objectForKey:", method<Id(Id, Id)>([](Id self, Id key) {
            // Entries are keyed by text, so a key that is nil or not a string finds nothing and
            // answers nil.
            auto text = stringValue(key);
            return text ? cast<Dictionary>(self)->objectForKey(*text) : Id();
        }));
        return c;
    }();
    return cls;
}

Ref<Dictionary> Dictionary::make(Entries entries)
{
    return platform::make<Dictionary>(std::move(entries));
}

Id Dictionary::objectForKey(std::string_view key) const
{
    // Looks the view up directly, without building a std::string; Entries must keep a lookup that
    // accepts one.
    auto found = m_entries.find(key);
    return found == m_entries.end() ? Id() : found->second;
}

void Dictionary::setObject(const std::string& key, Id value)
{
    // Setting nil removes the key, so this method stores no nil that a reader could confuse with a
    // missing entry.
    if (value)
        m_entries.insert_or_assign(key, std::move(value));
    else
        m_entries.erase(key);
}

// The comma operators run each staticClass in turn during static initialisation, so these classes
// are defined even before an object of theirs is made. A new value type in this file needs its
// call added here.
[[maybe_unused]] static const bool registered = (String::staticClass(), Number::staticClass(), Data::staticClass(),
    Date::staticClass(), Array::staticClass(), Dictionary::staticClass(), true);

}
