/*
 * Pairs a colour with a count and orders such pairs by falling count, for C++ callers and, through
 * methods bound by name at load time, for the runtime. The colour is read and replaced under a
 * lock.
 */
#include "library/imaging/CountedColor.h"

#include "library/core/LoadTimeRegistration.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/runtime/RootClass.h"

using namespace platform;

namespace tessaline::imaging {

Class* CountedColor::staticClass()
{
    static Class* cls = Class::define("PCCountedColor", rootClass(), [](Class* cls) { return Id(makeOfClass<CountedColor>(cls)); });
    return cls;
}

Ref<CountedColor> CountedColor::make(Ref<Color> color, uint64_t count)
{
    auto counted = platform::make<CountedColor>();
    counted->initWithColor(std::move(color), count);
    return counted;
}

void CountedColor::initWithColor(Ref<Color> color, uint64_t count)
{
    setColor(std::move(color));
    m_count = count;
}

Ref<Color> CountedColor::color() const
{
    // The reference is copied while the lock is held, so a concurrent setColor cannot release the
    // colour midway.
    std::lock_guard guard(m_colorLock);
    return m_color;
}

void CountedColor::setColor(Ref<Color> color)
{
    std::lock_guard guard(m_colorLock);
    m_color = std::move(color);
}

long CountedColor::compare(const Id& other) const
{
    auto counted = cast<CountedColor>(other);
    if (!counted)
        return -1;
    // The larger count sorts first: 5 against 3 gives -1, 3 against 5 gives 1.
    if (m_count < counted->m_count)
        return 1;
    if (m_count == counted->m_count)
        return 0;
    return -1;
}

bool comesBefore(const Ref<CountedColor>& a, const Ref<CountedColor>& b)
{
    // Equal counts compare as 0, so neither comes before the other, as a sort's strict ordering
    // requires.
    return a->compare(b) < 0;
}

static void registerCountedColor()
{
    using namespace MethodBinding;
    Class* cls = CountedColor::staticClass();
    cls->setMethod("initWithColor:count:", initializer<&CountedColor::initWithColor>());
    cls->setMethod("color", getter<&CountedColor::color>());
    cls->setMethod("setColor:", setter<&CountedColor::setColor>());
    cls->setMethod("count", getter<&CountedColor::count>());
    cls->setMethod("setCount:", setter<&CountedColor::setCount>());
    cls->setMethod("compare:", member<&CountedColor::compare>());
}

// Constructed before static objects of default priority.
__attribute__((init_priority(101))) static const core::LoadTimeRegistration registration(&registerCountedColor);

}
