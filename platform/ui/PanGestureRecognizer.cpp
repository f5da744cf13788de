/*
 * Recognizes a drag by measuring how far the touch is from a stored start point. A touch going
 * down sets the start, moves either begin the gesture or report a change, and lifting ends or
 * fails it. The translation is not stored: it is the current touch location less the start, so
 * setTranslation works by shifting the start.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include "platform/runtime/Message.h"
#include "platform/ui/FiniteGeometry.h"
#include "platform/ui/View.h"

#include <cmath>

namespace platform {

Class* PanGestureRecognizer::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIPanGestureRecognizer", GestureRecognizer::staticClass(), [](Class* cls) { return Id(makeOfClass<PanGestureRecognizer>(cls)); });
        c->setMethod("translationInView:", method<Point(Id, Id)>([](Id self, Id view) {
            auto recognizer = cast<PanGestureRecognizer>(self);
            return recognizer ? recognizer->translationInView(cast<View>(view).get()) : Point();
        }));
        c->setMethod("setTranslation:inView:", method<void(Id, Point, Id)>([](Id self, Point translation, Id view) {
            if (auto recognizer = cast<PanGestureRecognizer>(self))
                recognizer->setTranslation(translation, cast<View>(view).get());
        }));
        return c;
    }();
    return cls;
}

Ref<PanGestureRecognizer> PanGestureRecognizer::create(const Id& target, const std::string& action)
{
    auto recognizer = make<PanGestureRecognizer>();
    recognizer->addTarget(target, action);
    return recognizer;
}

Point PanGestureRecognizer::translationInView(const View*) const
{
    Point location = touchLocation();
    return { location.x - m_start.x, location.y - m_start.y };
}

void PanGestureRecognizer::setTranslation(Point translation, const View*)
{
    translation = FiniteGeometry::finite(translation);
    Point location = touchLocation();
    // With the touch at (50, 80) and a translation of (10, 0) the start becomes (40, 80), so
    // translationInView answers (10, 0) until the touch moves.
    m_start = { location.x - translation.x, location.y - translation.y };
}

void PanGestureRecognizer::began(Point location)
{
    m_start = location;
}

void PanGestureRecognizer::moved(Point location)
{
    if (state() == State::Began || state() == State::Changed) {
        advance(State::Changed);
        return;
    }
    // The distance is a straight line: a move of (6, 8) is exactly 10 and begins, (7, 7) is about
    // 9.9 and does not. The start stays put, so the first translation reported already includes
    // this distance.
    if (!isWaiting() && std::hypot(location.x - m_start.x, location.y - m_start.y) >= minimumMovement)
        recognize(State::Began);
}

void PanGestureRecognizer::ended(Point)
{
    if (state() == State::Began || state() == State::Changed)
        advance(State::Ended);
    else
        fail();
}

[[maybe_unused]] static Class* const registered = PanGestureRecognizer::staticClass();

}
