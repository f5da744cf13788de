/*
 * Registers the gradient layer's class and converts between the arrays of objects that messages
 * carry and the typed lists the layer stores. Setters replace a whole list at once, and the points
 * are passed through FiniteGeometry on their way in, whether they come by message or from C++.
 */
#include "platform/ui/GradientLayer.h"

#include "platform/foundation/Array.h"
#include "platform/foundation/Number.h"
#include "platform/runtime/Message.h"
#include "platform/ui/FiniteGeometry.h"
#include "platform/runtime/MethodBinding.h"

namespace platform {

using namespace MethodBinding;

Class* GradientLayer::staticClass()
{
    static Class* cls = [] {
        // The factory makes an object of the class it is handed, which need not be this one.
        Class* c = Class::define("CAGradientLayer", Layer::staticClass(), [](Class* cls) { return Id(makeOfClass<GradientLayer>(cls)); });
        c->setMethod("colors", method<Id(Id)>([](Id self) {
            auto layer = cast<GradientLayer>(self);
            // Without colours this is an empty array, whereas locations answers nil when none are
            // set.
            return layer ? Id(Array::make(std::vector<Id>(layer->colors().begin(), layer->colors().end()))) : Id();
        }));
        c->setMethod("setColors:", method<void(Id, Id)>([](Id self, Id colors) {
            auto layer = cast<GradientLayer>(self);
            if (!layer)
                return;
            // Anything but an array, nil included, leaves the list empty and so clears the
            // colours.
            std::vector<Ref<Color>> list;
            if (auto array = cast<Array>(colors)) {
                for (auto& item : array->items()) {
                    // Items that are not colours are dropped, which shortens the list. Three items
                    // with one stray leave two colours, and three locations then no longer match
                    // them in count.
                    if (auto color = cast<Color>(item))
                        list.push_back(color);
                }
            }
            layer->setColors(std::move(list));
        }));
        c->setMethod("locations", method<Id(Id)>([](Id self) {
            auto layer = cast<GradientLayer>(self);
            if (!layer || layer->locations().empty())
                return Id();
            std::vector<Id> numbers;
            for (double location : layer->locations())
                numbers.push_back(Number::make(location));
            return Id(Array::make(std::move(numbers)));
        }));
        c->setMethod("setLocations:", method<void(Id, Id)>([](Id self, Id locations) {
            auto layer = cast<GradientLayer>(self);
            if (!layer)
                return;
            std::vector<double> list;
            if (auto array = cast<Array>(locations)) {
                for (auto& item : array->items()) {
                    // Items that are not numbers are dropped; a value that is not finite is
                    // replaced by 0. The numbers are neither sorted nor held to 0…1 here.
                    if (auto number = cast<Number>(item))
                        list.push_back(FiniteGeometry::finiteOr(number->doubleValue(), 0));
                }
            }
            layer->setLocations(std::move(list));
        }));
        c->setMethod("startPoint", getter<&GradientLayer::startPoint>());
        c->setMethod("setStartPoint:", setter<&GradientLayer::setStartPoint>());
        c->setMethod("endPoint", getter<&GradientLayer::endPoint>());
        c->setMethod("setEndPoint:", setter<&GradientLayer::setEndPoint>());
        return c;
    }();
    return cls;
}

Ref<GradientLayer> GradientLayer::create()
{
    return make<GradientLayer>();
}

void GradientLayer::setStartPoint(Point point)
{
    // The property setter registered above calls this method too, so both routes store the same
    // filtered point.
    m_startPoint = FiniteGeometry::finite(point);
}

void GradientLayer::setEndPoint(Point point)
{
    m_endPoint = FiniteGeometry::finite(point);
}

// Defines the class during static initialisation, without waiting for a first call of staticClass.
[[maybe_unused]] static Class* const registered = GradientLayer::staticClass();

}
