#include "library/imaging/CountedColor.h"

#include "library/startup/LoadTimeRegistration.h"
#include "platform/runtime/Message.h"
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
    if (m_count < counted->m_count)
        return 1;
    if (m_count == counted->m_count)
        return 0;
    return -1;
}

bool comesBefore(const Ref<CountedColor>& a, const Ref<CountedColor>& b)
{
    return a->compare(b) < 0;
}

static void registerCountedColor()
{
    Class* cls = CountedColor::staticClass();
    cls->setMethod("initWithColor:count:", method<Id(Id, Id, long)>([](Id self, Id color, long count) {
        cast<CountedColor>(self)->initWithColor(cast<Color>(color), static_cast<uint64_t>(count));
        return self;
    }));
    cls->setMethod("color", method<Id(Id)>([](Id self) { return Id(cast<CountedColor>(self)->color()); }));
    cls->setMethod("setColor:", method<void(Id, Id)>([](Id self, Id color) { cast<CountedColor>(self)->setColor(cast<Color>(color)); }));
    cls->setMethod("count", method<long(Id)>([](Id self) { return static_cast<long>(cast<CountedColor>(self)->count()); }));
    cls->setMethod("setCount:", method<void(Id, long)>([](Id self, long count) { cast<CountedColor>(self)->setCount(static_cast<uint64_t>(count)); }));
    cls->setMethod("compare:", method<long(Id, Id)>([](Id self, Id other) { return cast<CountedColor>(self)->compare(other); }));
}

__attribute__((init_priority(101))) static const LoadTimeRegistration registration(&registerCountedColor);

}
