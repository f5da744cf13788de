/*
 * Drives the state machine that concrete recognisers share. touchBegan, touchMoved and touchEnded
 * pass a touch to the subclass hooks, which report back through recognize, advance or fail.
 * recognize enters the new state, fails, or parks it in m_pending, depending on what dependencies
 * finds; enter then fails undecided rivals, sends the actions and wakes the waiters. Failing,
 * ending and cancelling finish in reset, which returns to Possible and ignores further touches
 * until the next touchBegan.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/foundation/Array.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace platform {

using namespace MethodBinding;

Class* GestureRecognizer::staticClass()
{
    static Class* cls = [] {
        // Abstract in C++: the concrete recognisers register their own factories.
        Class* c = Class::define("UIGestureRecognizer", rootClass());
        c->setMethod("initWithTarget:action:", method<Id(Id, Id, std::string)>([](Id self, Id target, std::string action) {
            if (auto recognizer = cast<GestureRecognizer>(self))
                recognizer->addTarget(target, action);
            return self;
        }));
        c->setMethod("addTarget:action:", method<void(Id, Id, std::string)>([](Id self, Id target, std::string action) {
            if (auto recognizer = cast<GestureRecognizer>(self))
                recognizer->addTarget(target, action);
        }));
        c->setMethod("removeTarget:action:", method<void(Id, Id, std::string)>([](Id self, Id target, std::string action) {
            if (auto recognizer = cast<GestureRecognizer>(self))
                recognizer->removeTarget(target, action);
        }));
        c->setMethod("view", getter<&GestureRecognizer::view>());
        c->setMethod("state", method<long(Id)>([](Id self) {
            auto recognizer = cast<GestureRecognizer>(self);
            // A receiver of another class reads as 0, the same number as State::Possible.
            return recognizer ? long(recognizer->state()) : 0L;
        }));
        c->setMethod("isEnabled", getter<&GestureRecognizer::isEnabled>());
        c->setMethod("setEnabled:", setter<&GestureRecognizer::setEnabled>());
        c->setMethod("requireGestureRecognizerToFail:", method<void(Id, Id)>([](Id self, Id other) {
            if (auto recognizer = cast<GestureRecognizer>(self))
                recognizer->requireToFail(cast<GestureRecognizer>(other).get());
        }));
        c->setMethod("locationInView:", method<Point(Id, Id)>([](Id self, Id view) {
            auto recognizer = cast<GestureRecognizer>(self);
            return recognizer ? recognizer->locationInView(cast<View>(view).get()) : Point();
        }));
        return c;
    }();
    return cls;
}

void GestureRecognizer::addTarget(const Id& target, const std::string& action)
{
    if (!target || action.empty())
        return;
    // A target and action pair is kept once, so adding it again does not send the action twice.
    for (auto& entry : m_targetActions) {
        if (entry.action == action && entry.target.refersTo(target.get()))
            return;
    }
    m_targetActions.push_back({ WeakReference<Object>(target.get()), action });
}

void GestureRecognizer::removeTarget(const Id& target, const std::string& action)
{
    // The two wildcards combine: a nil target with an empty action clears the whole list.
    std::erase_if(m_targetActions, [&](const TargetAction& entry) {
        return (!target || entry.target.refersTo(target.get())) && (action.empty() || entry.action == action);
    });
}

std::vector<std::string> GestureRecognizer::actions() const
{
    std::vector<std::string> names;
    for (auto& entry : m_targetActions)
        names.push_back(entry.action);
    return names;
}

void GestureRecognizer::requireToFail(GestureRecognizer* other)
{
    if (other && other != this)
        m_requiredToFail.emplace_back(other);
}

Point GestureRecognizer::locationInView(const View* view) const
{
    // m_location is in root coordinates, which a null source view stands for in the conversion.
    return view ? view->convertPointFromView(m_location, nullptr) : m_location;
}

namespace {

// The recognisers following a touch now, of every view it reached: the first
// of them to recognise its gesture makes the others that are still undecided
// fail, so one touch never fires two gestures (a tap and a pan, or two
// single-tap recognisers on one view).
std::vector<WeakReference<GestureRecognizer>>& watchingRecognizers()
{
    static std::vector<WeakReference<GestureRecognizer>> recognizers;
    return recognizers;
}

}

void GestureRecognizer::touchBegan(Point location)
{
    if (!m_enabled)
        return;
    // An action sent from inside began may drop the last reference to this recogniser; the local
    // one keeps it alive until the call returns. The other touch methods, fail and enter do the
    // same.
    auto protect = Ref<GestureRecognizer>::retain(this);
    // A second touchBegan before a reset must not list this recogniser twice.
    if (!m_watching)
        watchingRecognizers().emplace_back(this);
    m_watching = true;
    m_location = location;
    began(location);
}

void GestureRecognizer::touchMoved(Point location)
{
    // A recogniser that has already failed or ended was reset and is no longer watching, so the
    // rest of that touch passes it by.
    if (!m_enabled || !m_watching)
        return;
    auto protect = Ref<GestureRecognizer>::retain(this);
    m_location = location;
    moved(location);
}

void GestureRecognizer::touchEnded(Point location)
{
    if (!m_enabled || !m_watching)
        return;
    auto protect = Ref<GestureRecognizer>::retain(this);
    m_location = location;
    ended(location);
}

// One recognised requirement outweighs any number of undecided ones, so it returns at once, while
// Undecided is only noted and the search goes on. With one requirement Possible and a later one
// Began, the result is Recognised.
GestureRecognizer::Dependencies GestureRecognizer::dependencies() const
{
    Dependencies result = Dependencies::Clear;
    for (auto& weak : m_requiredToFail) {
        auto other = weak.get();
        if (!other || !other->m_enabled || !other->m_watching)
            continue;
        switch (other->m_state) {
        case State::Began:
        case State::Changed:
        case State::Ended:
            return Dependencies::Recognised;
        case State::Possible:
            result = Dependencies::Undecided;
            break;
        case State::Cancelled:
        case State::Failed:
            break;
        }
    }
    return result;
}

// Example: a single tap requires a double tap to fail. Its recognize(Ended) finds the double tap
// Possible, so Ended goes into m_pending and its own state stays Possible. When the double tap
// fails, notifyWaiters calls recognize(Ended) again, which now finds Clear and enters Ended.
void GestureRecognizer::recognize(State state)
{
    if (m_state != State::Possible)
        return;
    switch (dependencies()) {
    case Dependencies::Recognised:
        fail();
        return;
    case Dependencies::Undecided:
        m_pending = state;
        // It joins the waiters of each live requirement, decided or not. A surplus wake-up does
        // nothing, because notifyWaiters skips a waiter with nothing pending.
        for (auto& weak : m_requiredToFail) {
            if (auto other = weak.get())
                other->m_waiters.emplace_back(this);
        }
        return;
    case Dependencies::Clear:
        m_pending.reset();
        enter(state);
        return;
    }
}

void GestureRecognizer::advance(State state)
{
    // Ignored unless a continuous gesture is under way, so a late Changed cannot revive one that
    // was reset.
    if (m_state == State::Began || m_state == State::Changed)
        enter(state);
}

void GestureRecognizer::fail()
{
    auto protect = Ref<GestureRecognizer>::retain(this);
    m_pending.reset();
    // Failed must be set before the waiters are woken: they look at this state again through
    // dependencies, and Possible would send them back to waiting. Only then may reset restore
    // Possible.
    m_state = State::Failed;
    notifyWaiters();
    reset();
}

// The order matters. The state is set first, so that this recogniser no longer counts as
// undecided; rivals fail before the actions run; waiters are told while the state still shows the
// outcome, which reset wipes. Changed only sends the actions.
void GestureRecognizer::enter(State state)
{
    auto protect = Ref<GestureRecognizer>::retain(this);
    m_state = state;
    if (state == State::Began || state == State::Ended)
        failOtherUndecided();
    sendActions();
    if (state == State::Began || state == State::Ended || state == State::Cancelled)
        notifyWaiters();
    if (state == State::Ended || state == State::Cancelled)
        reset();
}

void GestureRecognizer::failOtherUndecided()
{
    // Gathered first, because fail ends in reset, which erases from the list being walked. The
    // strong references keep the rivals alive meanwhile.
    std::vector<Ref<GestureRecognizer>> others;
    for (auto& weak : watchingRecognizers()) {
        auto other = weak.get();
        if (other && other.get() != this && other->m_watching && other->m_state == State::Possible)
            others.push_back(other);
    }
    for (auto& other : others) {
        // Checked again, since failing an earlier rival can wake its waiters and so change the
        // state of a later one.
        if (other->m_watching && other->m_state == State::Possible)
            other->fail();
    }
}

void GestureRecognizer::notifyWaiters()
{
    // Taken out before the loop, as a woken recogniser may have to wait again and add itself to
    // m_waiters.
    auto waiters = std::exchange(m_waiters, {});
    for (auto& weak : waiters) {
        auto waiter = weak.get();
        if (!waiter || !waiter->m_pending)
            continue;
        State pending = *waiter->m_pending;
        // Cleared before recognize, which stores it afresh if another requirement is still
        // undecided.
        waiter->m_pending.reset();
        waiter->recognize(pending);
    }
}

void GestureRecognizer::reset()
{
    m_state = State::Possible;
    m_watching = false;
    // Entries of recognisers that have died are swept out along with this one.
    std::erase_if(watchingRecognizers(), [this](const WeakReference<GestureRecognizer>& weak) { return !weak.get() || weak.refersTo(this); });
    m_pending.reset();
    resetGesture();
}

void GestureRecognizer::sendActions()
{
    // A copy, so an action may add or remove targets while the list is being sent.
    auto entries = m_targetActions;
    for (auto& entry : entries) {
        Id target = entry.target.get();
        if (!target)
            continue;
        if (entry.action.ends_with(':'))
            send(target, entry.action, Id::retain(this));
        else
            send(target, entry.action);
    }
}

[[maybe_unused]] static Class* const registered = GestureRecognizer::staticClass();

}
