// The colour rows: a link cell that shows the row's colour as a round
// swatch, and the page it opens, which holds the HSV picker and stores
// every colour the picker sends.
#include "prefs/ColourString.h"
#include "prefs/Pane.h"

#include "platform/foundation/Array.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

using namespace platform;

namespace tessaline::prefs {

namespace {

Class* circleClass = nullptr;
Class* linkCellClass = nullptr;

constexpr double pickerCreationDelay = 0.01;
constexpr long flexibleSideMargins = Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin;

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

Id pickerPageSpecifiers(Id self)
{
    Id cached = ivarNamed(self, "_specifiers");
    if (auto rows = cast<Array>(cached); rows && rows->count())
        return cached;
    if (!ivarNamed(self, "colorPickerView"))
        send(self, "performSelector:withObject:afterDelay:", "createPickerView", Id(), pickerCreationDelay);
    // The page's content is the picker; its one row only gives the table
    // its grouped look.
    Id group = send<Id>(objc_getClass("PSSpecifier"), "preferenceSpecifierNamed:target:set:get:detail:cell:edit:", text(" "), self, std::string(), std::string(), Id(), long(0), Id());
    Id rows = Array::make({ group });
    setIvarNamed(self, "_specifiers", rows);
    return rows;
}

void createPickerView(Id self)
{
    Id picker = send<Id>(send<Id>(objc_getClass("HRColorPickerView"), "alloc"), "init");
    setIvarNamed(self, "colorPickerView", picker);
    auto table = cast<View>(send<Id>(self, "table"));
    auto pickerView = cast<View>(picker);
    if (!table || !pickerView)
        return;
    // On the device the table runs under the navigation bar to the top of
    // the screen, and the picker, placed at its top, shows below the bar by
    // the table's content inset. Here the table starts below the bar, so
    // its height counts from the top of the window: the page lays out as on
    // the device (a 320 × 384 map on the taller phone; on the shorter one the
    // info view and the slider clear the bar and the map).
    Rect area = table->frame();
    double height = table->convertRectToView(table->bounds(), nullptr).maxY();
    pickerView->setFrame(iPad ? Rect { area.width() * 0.5 - 200, 25, 400, 600 } : Rect { 0, 0, area.width(), height - 66 });
    pickerView->setAutoresizingMask(flexibleSideMargins);
    pickerView->setBackgroundColor(Color::clear());

    Id row = send<Id>(self, "specifier");
    Ref<Color> colour = colourFromHexString(stringValue(send<Id>(row, "propertyForKey:", text("default"))));
    if (auto stored = stringValue(send<Id>(self, "readPreferenceValue:", row)))
        colour = colourFromHexString(stored);
    send(picker, "setColor:", Id(colour));
    send(picker, "addTarget:action:forControlEvents:", self, "action:", long(ControlEvent::ValueChanged));
    table->addSubview(pickerView);
}

void storePickedColour(Id self, Id picker)
{
    auto colour = cast<Color>(send<Id>(picker, "color"));
    if (!colour)
        return;
    Id row = send<Id>(self, "specifier");
    send(self, "setPreferenceValue:specifier:", text(pickedColourHexString(colour)), row);
    send(ivarNamed(self, "_parentController"), "reloadSpecifier:", row);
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

    Class* pageBase = objc_getClass("QVTLPSListController");
    Class* pickerPageClass = pageBase ? Class::define("QVTLColourPickerController", pageBase) : nullptr;
    if (!pickerPageClass)
        return;
    pickerPageClass->addIvar("colorPickerView");
    pickerPageClass->setMethod("specifiers", method(pickerPageSpecifiers));
    pickerPageClass->setMethod("createPickerView", method(createPickerView));
    pickerPageClass->setMethod("action:", method(storePickedColour));
}

}
