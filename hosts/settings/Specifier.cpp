/*
 * Models one settings row and makes it available to bundles as the runtime class "PSSpecifier".
 * The runtime methods are thin wrappers: they cast the receiver to a Specifier, convert arguments
 * and call the C++ methods, so both sides see the same state. Most row details live in one
 * property dictionary, while name, cell type, target and the value and title lists have fields of
 * their own. create() goes through staticClass(), so the class is complete before the first row
 * exists.
 */
#include "hosts/settings/Specifier.h"

#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"

#include <utility>

using namespace platform;

namespace settings {

namespace {

constexpr std::pair<const char*, CellType> cellTypeNames[] = {
    { "PSGroupCell", GroupCell },
    { "PSLinkCell", LinkCell },
    { "PSLinkListCell", LinkListCell },
    { "PSListItemCell", ListItemCell },
    { "PSTitleValueCell", TitleValueCell },
    { "PSSliderCell", SliderCell },
    { "PSSwitchCell", SwitchCell },
    { "PSStaticTextCell", StaticTextCell },
    { "PSEditTextCell", EditTextCell },
    { "PSButtonCell", ButtonCell },
};

std::string textOf(const Id& value)
{
    return stringValue(value).value_or("");
}

}

// The match is exact, including case. No match gives no type, on which RowDescription leaves the
// item out.
std::optional<CellType> cellTypeNamed(std::string_view name)
{
    for (auto& [text, type] : cellTypeNames) {
        if (name == text)
            return type;
    }
    return std::nullopt;
}

// The class is built once, on the first call. The method bodies that call create() run only when a
// message arrives, after this initialization has finished, so they do not re-enter it.
Class* Specifier::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("PSSpecifier", rootClass());
        // The first argument is the receiving class and the last, for "edit:", is accepted but not
        // used. A detail that is nil or not a class becomes a null class through the dynamic cast.
        c->metaclass()->setMethod("preferenceSpecifierNamed:target:set:get:detail:cell:edit:",
            method<Id(Id, Id, Id, std::string, std::string, Id, long, Id)>([](Id, Id name, Id target, std::string set, std::string get, Id detail, long cell, Id) {
                auto specifier = create(textOf(name), CellType(cell));
                specifier->setTarget(target);
                specifier->setSetter(std::move(set));
                specifier->setGetter(std::move(get));
                specifier->setDetailControllerClass(dynamic_cast<Class*>(detail.get()));
                return Id(specifier);
            }));
        c->metaclass()->setMethod("groupSpecifierWithName:", method<Id(Id, Id)>([](Id, Id name) { return Id(create(textOf(name), GroupCell)); }));
        // Here and in the methods below, a receiver that is not a Specifier gets nil or zero, or
        // the call does nothing.
        c->setMethod("name", method<Id(Id)>([](Id self) {
            auto specifier = cast<Specifier>(self);
            return specifier ? Id(String::make(specifier->name())) : Id();
        }));
        c->setMethod("setName:", method<void(Id, Id)>([](Id self, Id name) {
            if (auto specifier = cast<Specifier>(self))
                specifier->setName(textOf(name));
        }));
        c->setMethod("identifier", method<Id(Id)>([](Id self) {
            auto specifier = cast<Specifier>(self);
            return specifier ? Id(String::make(specifier->identifier())) : Id();
        }));
        // Stored as the "id" property, so identifier() and a lookup of "id" always agree.
        c->setMethod("setIdentifier:", method<void(Id, Id)>([](Id self, Id identifier) {
            if (auto specifier = cast<Specifier>(self))
                specifier->setProperty("id", identifier);
        }));
        c->setMethod("propertyForKey:", method<Id(Id, Id)>([](Id self, Id key) {
            auto specifier = cast<Specifier>(self);
            return specifier ? specifier->propertyForKey(textOf(key)) : Id();
        }));
        c->setMethod("setProperty:forKey:", method<void(Id, Id, Id)>([](Id self, Id value, Id key) {
            // The key is tested because textOf() turns a non-string into "", and the value would
            // then be stored under an empty key.
            if (auto specifier = cast<Specifier>(self); specifier && stringValue(key))
                specifier->setProperty(textOf(key), value);
        }));
        c->setMethod("setValues:titles:", method<void(Id, Id, Id)>([](Id self, Id values, Id titles) {
            if (auto specifier = cast<Specifier>(self))
                specifier->setValuesAndTitles(cast<Array>(values), cast<Array>(titles));
        }));
        c->setMethod("values", method<Id(Id)>([](Id self) {
            auto specifier = cast<Specifier>(self);
            return specifier ? Id(specifier->values()) : Id();
        }));
        c->setMethod("titleDictionary", method<Id(Id)>([](Id self) {
            auto specifier = cast<Specifier>(self);
            return specifier ? Id(specifier->titles()) : Id();
        }));
        c->setMethod("target", method<Id(Id)>([](Id self) {
            auto specifier = cast<Specifier>(self);
            return specifier ? specifier->target() : Id();
        }));
        c->setMethod("setTarget:", method<void(Id, Id)>([](Id self, Id target) {
            if (auto specifier = cast<Specifier>(self))
                specifier->setTarget(target);
        }));
        c->setMethod("cellType", method<long(Id)>([](Id self) {
            auto specifier = cast<Specifier>(self);
            return specifier ? long(specifier->cellType()) : 0L;
        }));
        return c;
    }();
    return cls;
}

Ref<Specifier> Specifier::create(std::string name, CellType type)
{
    return makeOfClass<Specifier>(staticClass(), std::move(name), type);
}

Specifier::Specifier(std::string name, CellType type)
    : m_name(std::move(name))
    , m_cellType(type)
    , m_properties(Dictionary::make())
{
}

// Falls back to the name when "id" is absent or has no string value, so renaming such a row
// changes its identifier too.
std::string Specifier::identifier() const
{
    auto id = stringValue(propertyForKey("id"));
    return id ? *id : m_name;
}

// An absent property and one that is not text both come back as "", so callers cannot tell them
// apart.
std::string Specifier::stringProperty(std::string_view key) const
{
    return textOf(propertyForKey(key));
}

// Builds new arrays, so later changes to the caller's arrays do not reach the row. It also keeps
// the two lists equally long, which titleForValue() relies on: three values with two titles drop
// the titles and use the values instead.
void Specifier::setValuesAndTitles(Ref<Array> values, Ref<Array> titles)
{
    m_values = values ? Array::make(values->items()) : Array::make();
    m_titles = titles && titles->count() == m_values->count() ? Array::make(titles->items()) : Array::make(m_values->items());
}

// The lists are null until setValuesAndTitles() is called, and then there is no title. Otherwise
// the first equal value decides: with values 1, 2 and titles "Low", "High", the value 2 gives
// "High".
std::string Specifier::titleForValue(const Id& value) const
{
    if (!m_values)
        return {};
    for (size_t i = 0; i < m_values->count(); ++i) {
        if (sameValue(m_values->objectAtIndex(i), value)) {
            Id title = m_titles->objectAtIndex(i);
            if (auto text = stringValue(title))
                return *text;
            // Reached when a title is not text, as when numeric values stand in for their own
            // titles.
            return title ? title->description() : "";
        }
    }
    return {};
}

// Two nils are the same, and nil differs from anything else. Values that are neither two numbers
// nor both text are never the same.
bool sameValue(const Id& a, const Id& b)
{
    if (!a || !b)
        return !a && !b;
    auto left = cast<Number>(a), right = cast<Number>(b);
    // One real number is enough to compare both as doubles, so 1 equals 1.0. Two integers are
    // compared as integers, which keeps values beyond 2^53 exact.
    if (left && right)
        return left->isReal() || right->isReal() ? left->doubleValue() == right->doubleValue() : left->integerValue() == right->integerValue();
    auto leftText = stringValue(a), rightText = stringValue(b);
    return leftText && rightText && *leftText == *rightText;
}

// Defines the class during static initialization, so it can be found by name before any row has
// been created.
[[maybe_unused]] static Class* const registered = Specifier::staticClass();

}
