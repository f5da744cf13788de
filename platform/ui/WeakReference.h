#pragma once

#include "platform/runtime/Object.h"

#include <memory>

namespace platform {

// What a weak reference shares with its object: the object, until it dies.
struct WeakCell {
    Object* object = nullptr;
};

// The cell of an object; every weak reference to it shares the one cell. The
// cell is cleared by an associated object of the target, which the target
// frees when it dies, so the target needs no knowledge of who refers to it.
std::shared_ptr<WeakCell> weakCellOf(Object*);

// A reference that does not keep its object alive and reads nil once the
// object is gone: targets of actions are held this way, as on the device,
// so a controller that owns a view and is the target of its controls is not
// kept alive by them.
template<typename T>
class WeakReference {
public:
    WeakReference() = default;
    WeakReference(T* object)
        : m_cell(object ? weakCellOf(object) : nullptr)
    {
    }

    Ref<T> get() const
    {
        Object* object = m_cell ? m_cell->object : nullptr;
        // An object whose last reference went is being destroyed: it is gone.
        if (!object || object->referenceCount() == 0)
            return nullptr;
        return Ref<T>::retain(static_cast<T*>(object));
    }
    bool refersTo(const Object* object) const { return m_cell && object && m_cell->object == object; }

private:
    std::shared_ptr<WeakCell> m_cell;
};

}
