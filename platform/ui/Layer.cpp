/*
 * Holds the state of a drawing layer and the tree of sublayers, and publishes both to the runtime
 * as "CALayer". For the properties shared with a view, m_view decides the path: when it is set,
 * calls are forwarded to the view, otherwise the layer's own fields are used. The tree has strong
 * references downwards and plain pointers upwards, so the insertion, removal and destruction code
 * has to keep m_superlayer in step with m_sublayers.
 */
#include "platform/ui/Layer.h"

#include "platform/foundation/Array.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/FiniteGeometry.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace platform {

using namespace MethodBinding;

Class* Layer::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("CALayer", rootClass(), [](Class* cls) { return Id(makeOfClass<Layer>(cls)); });
        // Sends "new" to the receiving class rather than calling create(), so a subclass that gets
        // this message makes an instance of itself.
        c->metaclass()->setMethod("layer", method<Id(Id)>([](Id self) { return send<Id>(self, "new"); }));
        c->setMethod("frame", getter<&Layer::frame>());
        c->setMethod("setFrame:", setter<&Layer::setFrame>());
        c->setMethod("bounds", getter<&Layer::bounds>());
        c->setMethod("opacity", getter<&Layer::opacity>());
        c->setMethod("setOpacity:", setter<&Layer::setOpacity>());
        c->setMethod("isHidden", getter<&Layer::isHidden>());
        c->setMethod("setHidden:", setter<&Layer::setHidden>());
        c->setMethod("backgroundColor", getter<&Layer::backgroundColor>());
        c->setMethod("setBackgroundColor:", setter<&Layer::setBackgroundColor>());
        c->setMethod("cornerRadius", getter<&Layer::cornerRadius>());
        c->setMethod("setCornerRadius:", setter<&Layer::setCornerRadius>());
        c->setMethod("borderWidth", getter<&Layer::borderWidth>());
        c->setMethod("setBorderWidth:", setter<&Layer::setBorderWidth>());
        c->setMethod("borderColor", getter<&Layer::borderColor>());
        c->setMethod("setBorderColor:", setter<&Layer::setBorderColor>());
        c->setMethod("masksToBounds", getter<&Layer::masksToBounds>());
        c->setMethod("setMasksToBounds:", setter<&Layer::setMasksToBounds>());
        c->setMethod("contents", getter<&Layer::contents>());
        c->setMethod("setContents:", setter<&Layer::setContents>());
        c->setMethod("affineTransform", getter<&Layer::affineTransform>());
        c->setMethod("setAffineTransform:", setter<&Layer::setAffineTransform>());
        c->setMethod("mask", getter<&Layer::mask>());
        c->setMethod("setMask:", setter<&Layer::setMask>());
        c->setMethod("superlayer", getter<&Layer::superlayer>());
        // Builds a new array from the current sublayers; later changes to the tree do not show in
        // an array already handed out.
        c->setMethod("sublayers", method<Id(Id)>([](Id self) {
            auto layer = cast<Layer>(self);
            return layer ? Id(Array::make(std::vector<Id>(layer->sublayers().begin(), layer->sublayers().end()))) : Id();
        }));
        c->setMethod("addSublayer:", setter<&Layer::addSublayer>());
        // A sublayer that is not a Layer arrives as null, which canHost refuses.
        c->setMethod("insertSublayer:atIndex:", method<void(Id, Id, long)>([](Id self, Id sublayer, long index) {
            if (auto layer = cast<Layer>(self))
                layer->insertSublayerAtIndex(cast<Layer>(sublayer), index);
        }));
        c->setMethod("removeFromSuperlayer", command<&Layer::removeFromSuperlayer>());
        return c;
    }();
    return cls;
}

Ref<Layer> Layer::create()
{
    return make<Layer>();
}

Layer::Layer()
    : m_borderColor(Color::black())
{
}

Layer::~Layer()
{
    // Sublayers may be referenced from elsewhere and outlive this layer, so their pointers back to
    // it are cleared.
    for (auto& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
}

Rect Layer::frame() const
{
    return m_view ? m_view->frame() : m_frame;
}

void Layer::setFrame(Rect frame)
{
    if (m_view)
        m_view->setFrame(frame);
    else
        m_frame = FiniteGeometry::upright(frame);
}

Rect Layer::bounds() const
{
    return m_view ? m_view->bounds() : Rect({}, m_frame.size);
}

double Layer::opacity() const
{
    return m_view ? m_view->alpha() : m_opacity;
}

void Layer::setOpacity(double opacity)
{
    // NaN is ignored because clamp would let it through; other values are limited, so 1.5 is
    // stored as 1 and -0.2 as 0.
    if (m_view)
        m_view->setAlpha(opacity);
    else if (!std::isnan(opacity))
        m_opacity = std::clamp(opacity, 0.0, 1.0);
}

bool Layer::isHidden() const
{
    return m_view ? m_view->isHidden() : m_hidden;
}

void Layer::setHidden(bool hidden)
{
    if (m_view)
        m_view->setHidden(hidden);
    else
        m_hidden = hidden;
}

Ref<Color> Layer::backgroundColor() const
{
    return m_view ? m_view->backgroundColor() : m_backgroundColor;
}

void Layer::setBackgroundColor(Ref<Color> color)
{
    if (m_view)
        m_view->setBackgroundColor(std::move(color));
    else
        m_backgroundColor = std::move(color);
}

void Layer::setCornerRadius(double radius)
{
    // The finite check is needed as well as the lower limit: max alone would keep positive
    // infinity.
    m_cornerRadius = std::max(0.0, FiniteGeometry::finiteOr(radius, 0));
}

void Layer::setBorderWidth(double width)
{
    m_borderWidth = std::max(0.0, FiniteGeometry::finiteOr(width, 0));
}

void Layer::setBorderColor(Ref<Color> color)
{
    // Null is stored as it is; the black set by the constructor does not come back.
    m_borderColor = std::move(color);
}

void Layer::setAffineTransform(AffineTransform transform)
{
    // All six entries are checked before anything is stored, so a refused transform leaves the
    // previous one whole.
    for (double entry : { transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty }) {
        if (!std::isfinite(entry))
            return;
    }
    m_transform = transform;
}

void Layer::setMask(Ref<Layer> mask)
{
    // Null passes this test and clears the mask, while a refused layer leaves the current mask in
    // place.
    if (mask && (mask.get() == this || mask->m_view))
        return;
    m_mask = std::move(mask);
}

bool Layer::canHost(const Layer* layer) const
{
    if (!layer || layer->m_view)
        return false;
    // The walk starts at this layer itself, so it refuses both adding a layer to itself and adding
    // one of its ancestors. Either would close a cycle in the tree, and this loop would then not
    // end.
    for (const Layer* ancestor = this; ancestor; ancestor = ancestor->m_superlayer) {
        if (ancestor == layer)
            return false;
    }
    return true;
}

void Layer::addSublayer(Ref<Layer> layer)
{
    insertSublayerAtIndex(std::move(layer), long(m_sublayers.size()));
}

void Layer::insertSublayerAtIndex(Ref<Layer> layer, long index)
{
    if (!canHost(layer.get()))
        return;
    // Removal comes before the clamp because the layer may already be a child here, which shortens
    // the list. With three sublayers, adding the first one again passes index 3; two remain after
    // removal, so the index becomes 2 and the layer lands at the end.
    layer->removeFromSuperlayer();
    index = std::clamp(index, 0L, long(m_sublayers.size()));
    layer->m_superlayer = this;
    m_sublayers.insert(m_sublayers.begin() + index, std::move(layer));
}

void Layer::removeFromSuperlayer()
{
    if (!m_superlayer)
        return;
    // The parent's list may hold the last reference, so without this one the erase could destroy
    // the layer before m_superlayer is cleared below.
    auto protect = Ref<Layer>::retain(this);
    auto& siblings = m_superlayer->m_sublayers;
    std::erase_if(siblings, [this](const Ref<Layer>& sibling) { return sibling.get() == this; });
    m_superlayer = nullptr;
}

[[maybe_unused]] static Class* const registered = Layer::staticClass();

}
