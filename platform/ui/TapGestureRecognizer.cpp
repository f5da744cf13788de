/*
 * Counts taps from touch-down and touch-up callbacks and either recognises or fails. A serial
 * number ties them together: it rises on touch-down, on the end of an early tap and on reset, so a
 * timer set after one tap can tell that it has been overtaken. Touches are ignored while
 * isWaiting() holds.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/MethodBinding.h"

#include <cmath>

namespace platform {

using namespace MethodBinding;

Class* TapGestureRecognizer::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UITapGestureRecognizer", GestureRecognizer::staticClass(), [](Class* cls) { return Id(makeOfClass<TapGestureRecognizer>(cls)); });
        c->setMethod("numberOfTapsRequired", getter<&TapGestureRecognizer::numberOfTapsRequired>());
        c->setMethod("setNumberOfTapsRequired:", setter<&TapGestureRecognizer::setNumberOfTapsRequired>());
        c->setMethod("numberOfTouchesRequired", getter<&TapGestureRecognizer::numberOfTouchesRequired>());
        c->setMethod("setNumberOfTouchesRequired:", setter<&TapGestureRecognizer::setNumberOfTouchesRequired>());
        return c;
    }();
    return cls;
}

Ref<TapGestureRecognizer> TapGestureRecognizer::create(const Id& target, const std::string& action, long numberOfTapsRequired)
{
    auto recognizer = make<TapGestureRecognizer>();
    recognizer->addTarget(target, action);
    recognizer->setNumberOfTapsRequired(numberOfTapsRequired);
    return recognizer;
}

void TapGestureRecognizer::setNumberOfTapsRequired(long count)
{
    m_numberOfTapsRequired = std::max(1L, count);
}

void TapGestureRecognizer::began(Point location)
{
    if (isWaiting())
        return;
    ++m_tapSerial;
    m_downLocation = location;
}

void TapGestureRecognizer::moved(Point location)
{
    if (isWaiting())
        return;
    // Straight-line distance from the touch-down point, not path length: an offset of (6, 8) gives
    // exactly 10 and still passes.
    if (std::hypot(location.x - m_downLocation.x, location.y - m_downLocation.y) > allowableMovement)
        fail();
}

void TapGestureRecognizer::ended(Point)
{
    if (isWaiting() || state() != State::Possible)
        return;
    if (++m_taps >= m_numberOfTapsRequired) {
        recognize(State::Ended);
        return;
    }
    // From a serial of 0 with two taps required, the first touch makes it 1 and its end 2, which
    // the timer keeps; a second touch-down makes it 3, so the timer does nothing. The captured Ref
    // keeps the recogniser alive until then.
    uint64_t serial = ++m_tapSerial;
    RunLoop::main().schedule(maximumTapInterval, [self = Ref<TapGestureRecognizer>::retain(this), serial] {
        if (self->m_tapSerial == serial && self->isWatching() && !self->isWaiting())
            self->fail();
    });
}

void TapGestureRecognizer::resetGesture()
{
    m_taps = 0;
    ++m_tapSerial;
}

[[maybe_unused]] static Class* const registered = TapGestureRecognizer::staticClass();

}
