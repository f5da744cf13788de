#pragma once

#include "platform/graphics/Color.h"

#include <cstdint>
#include <mutex>

namespace tessaline::imaging {

// "PCCountedColor": a colour and the number of pixels that fell into its
// bucket. The colour has atomic accessors, as the class declares it.
class CountedColor final : public platform::Object {
public:
    static platform::Class* staticClass();
    static platform::Ref<CountedColor> make(platform::Ref<platform::Color>, uint64_t count);

    // initWithColor:count:
    void initWithColor(platform::Ref<platform::Color>, uint64_t count);

    platform::Ref<platform::Color> color() const;
    void setColor(platform::Ref<platform::Color>);
    uint64_t count() const { return m_count; }
    void setCount(uint64_t count) { m_count = count; }

    // compare: -1 (ascending) when this count is larger or `other` is no
    // counted colour, +1 when smaller, 0 when equal: a sort puts the largest
    // count first.
    long compare(const platform::Id& other) const;

private:
    friend class platform::Construction;
    CountedColor() = default;

    mutable std::mutex m_colorLock;
    platform::Ref<platform::Color> m_color;
    uint64_t m_count = 0;
};

// The order compare: sorts by, for std::stable_sort.
bool comesBefore(const platform::Ref<CountedColor>&, const platform::Ref<CountedColor>&);

}
