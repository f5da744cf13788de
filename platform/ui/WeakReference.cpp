#include "platform/ui/WeakReference.h"

#include "platform/runtime/RootClass.h"

namespace platform {

namespace {

// Clears the cell when its owner frees it, which happens as the owner dies.
class WeakCellKeeper final : public Object {
public:
    ~WeakCellKeeper() override { m_cell->object = nullptr; }

    const std::shared_ptr<WeakCell>& cell() const { return m_cell; }

private:
    friend class platform::Construction;
    explicit WeakCellKeeper(Object* owner)
        : m_cell(std::make_shared<WeakCell>(WeakCell { owner }))
    {
    }

    std::shared_ptr<WeakCell> m_cell;
};

// Identities are never reused, so the identity of an object that lives for
// the whole process is a key no other association can use.
uint64_t keeperKey()
{
    static Object* const keyObject = newPlainObject().leak();
    return keyObject->identity();
}

}

std::shared_ptr<WeakCell> weakCellOf(Object* object)
{
    if (auto* keeper = dynamic_cast<WeakCellKeeper*>(object->associatedObject(keeperKey()).get()))
        return keeper->cell();
    auto keeper = makeOfClass<WeakCellKeeper>(rootClass(), object);
    auto cell = keeper->cell();
    object->setAssociatedObject(keeperKey(), Id(std::move(keeper)));
    return cell;
}

}
