/*
 * Ties an action to an object's life by storing on it an associated object whose destructor runs
 * the action.
 */
#include "platform/runtime/Deallocation.h"

#include "platform/runtime/RootClass.h"

namespace platform {

namespace {

class DeallocationAction final : public Object {
public:
    // The action must be callable and must not throw: an exception leaving a destructor ends the
    // process.
    ~DeallocationAction() override { m_action(); }

private:
    friend class platform::Construction;
    explicit DeallocationAction(std::function<void()> action)
        : m_action(std::move(action))
    {
    }

    std::function<void()> m_action;
};

}

void whenDeallocated(Object& object, std::function<void()> action)
{
    auto keeper = makeOfClass<DeallocationAction>(rootClass(), std::move(action));
    // Its own identity is a key no other association has.
    uint64_t key = keeper->identity();
    // The key is read beforehand because this move empties keeper.
    object.setAssociatedObject(key, Id(std::move(keeper)));
}

}
