// The colour rows: a link cell that shows the row's colour as a round
// swatch.
#include "prefs/ColourString.h"
#include "prefs/Pane.h"

#include "platform/foundation/String.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

using namespace platform;

namespace tessaline::prefs {

void HSVColorFromUIColorForExport(const Ref<Color>& colour, HRHSVColor* hsv)
{
    double hue = 0, saturation = 0, brightness = 0, alpha = 0;
    if (colour && hsv && colour->getHSBA(hue, saturation, brightness, alpha))
        *hsv = { hue, saturation, brightness };
}

namespace {

Class* circleClass = nullptr;
Class* linkCellClass = nullptr;

bool isClear(const Ref<Color>& colour)
{
    return !colour || colour->isEqual(*Color::clear());
}

void setSwatchColour(Id self, Id colour)
{
    auto swatch = cast<View>(self);
    auto fill = cast<Color>(colour);
    if (!swatch || isClear(fill))
        return;
    swatch->setHidden(false);
    swatch->layer().setBorderColor(circleBorderColour(*fill));
    sendSuper(circleClass, self, "setBackgroundColor:", colour);
}

Id initCircle(Id self, Rect frame, Id colour)
{
    self = send<Id>(self, "initWithFrame:", frame);
    auto swatch = cast<View>(self);
    auto fill = cast<Color>(colour);
    if (!swatch)
        return self;
    swatch->setHidden(isClear(fill));
    swatch->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
    swatch->layer().setCornerRadius(15);
    if (fill)
        swatch->layer().setBorderColor(circleBorderColour(*fill));
    swatch->layer().setBorderWidth(2);
    send(self, "setBackgroundColor:", colour);
    return self;
}

Id initLinkCell(Id self, long style, Id reuseIdentifier, Id specifier)
{
    self = sendSuper<Id>(linkCellClass, self, "initWithStyle:reuseIdentifier:specifier:", style, reuseIdentifier, specifier);
    auto cell = cast<View>(self);
    if (!cell)
        return self;
    Id circle = send<Id>(send<Id>(circleClass, "alloc"), "initWithFrame:andColour:", Rect { cell->frame().width() - 30, 7, 30, 30 }, Id(Color::clear()));
    if (auto content = cast<View>(send<Id>(self, "contentView")))
        content->addSubview(cast<View>(circle));
    setIvarNamed(self, "circle", circle);
    send(send<Id>(self, "valueLabel"), "setHidden:", true);
    return self;
}

void setLinkValue(Id self, Id value)
{
    sendSuper(linkCellClass, self, "setValue:", value);
    send(ivarNamed(self, "circle"), "setBackgroundColor:", Id(colourFromHexString(stringValue(value))));
}

}

void defineColourPage()
{
    Class* cellBase = frameworkClass("PSTableCell");
    if (!cellBase)
        return;
    circleClass = Class::define("CircleColourView", View::staticClass());
    circleClass->setMethod("initWithFrame:andColour:", method(initCircle));
    circleClass->setMethod("setBackgroundColor:", method(setSwatchColour));

    linkCellClass = Class::define("QVTLColourPickerLinkCell", cellBase);
    linkCellClass->addIvar("circle");
    linkCellClass->setMethod("initWithStyle:reuseIdentifier:specifier:", method(initLinkCell));
    linkCellClass->setMethod("setValue:", method(setLinkValue));
}

}
