/*
 * Words the errors for failed sends and answers the two class-chain queries, for which nil is
 * simply false.
 */
#include "platform/runtime/Message.h"

namespace platform {

static std::string messageName(const Id& receiver, std::string_view selector)
{
    // The receiver must be non-nil; send and sendSuper return early otherwise. A metaclass isa
    // means the receiver is itself a class object, so "alloc" on a class named View reads "+[View
    // alloc]".
    Class* cls = receiver->isa();
    bool classSide = cls && cls->isMetaclass();
    return std::string(classSide ? "+[" : "-[") + (cls ? cls->name() : "?") + " " + std::string(selector) + "]";
}

void throwUnrecognizedSelector(const Id& receiver, std::string_view selector)
{
    throw RuntimeError(messageName(receiver, selector) + ": unrecognized selector sent to " + receiver->description());
}

void throwSignatureMismatch(const Id& receiver, std::string_view selector, const Implementation& method, const std::type_info& called)
{
    throw RuntimeError(messageName(receiver, selector) + ": called as " + demangledTypeName(called) + " but implemented as " + method.signatureName());
}

bool respondsToSelector(const Id& receiver, std::string_view selector)
{
    return receiver && receiver->isa()->findMethod(selector);
}

bool isKindOfClass(const Id& object, const Class* cls)
{
    return object && cls && object->isa()->isSubclassOf(cls);
}

}
