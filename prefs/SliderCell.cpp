// TLBetterSliderCell: the framework's slider row with a tap area at its
// right end that opens a popup for typing the exact value.
#include "prefs/Pane.h"
#include "prefs/TypedValue.h"

#include "platform/foundation/Array.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

using namespace platform;

namespace tessaline::prefs {

namespace {

// Set by defineSliderCell; initCell hands it to sendSuper so that the search for the inherited
// initialiser starts above this class and not at the class of self.
Class* sliderCellClass = nullptr;
constexpr long plainTextInput = 2;
constexpr long numberPad = 4;

// The style argument is ignored and 0 goes up in its place. The superclass may answer with
// nothing, so self is replaced by its answer and checked before the button is built.
Id initCell(Id self, long, Id reuseIdentifier, Id specifier)
{
    self = sendSuper<Id>(sliderCellClass, self, "initWithStyle:reuseIdentifier:specifier:", 0L, reuseIdentifier, specifier);
    auto cell = cast<View>(self);
    if (!cell)
        return self;
    Rect frame = cell->frame();
    // The button covers the last 50 points of the row: a row 320 wide puts it at x 270. The
    // flexible left margin keeps it at the right end when the row's width changes.
    auto button = Button::create(Button::Type::System, { frame.width() - 50, 0, 50, frame.height() });
    button->setTitle(String::make(""), ControlState::Normal);
    button->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
    button->addTarget(self, "presentPopup", ControlEvent::TouchUpInside);
    cell->addSubview(button);
    return self;
}

// Shows the entry alert with the cell as its delegate, which is how the pressed button comes back
// to alertClicked.
void presentPopup(Id self)
{
    Id row = send<Id>(self, "specifier");
    Id alert = send<Id>(send<Id>(objc_getClass("UIAlertView"), "alloc"), "initWithTitle:message:delegate:cancelButtonTitle:otherButtonTitles:",
        send<Id>(row, "name"), text("Enter value"), self, text("Cancel"), text("Enter"));
    send(alert, "setAlertViewStyle:", plainTextInput);
    send(alert, "show");
    Id field = send<Id>(alert, "textFieldAtIndex:", 0L);
    // The field gives up the keyboard before its type changes and asks for it again afterwards, so
    // that the keyboard comes up in the new type.
    send<bool>(field, "resignFirstResponder");
    send(field, "setKeyboardType:", numberPad);
    send<bool>(field, "becomeFirstResponder");
    // Kept so that typeMinus, which gets no alert as an argument, can find the text field.
    setIvarNamed(self, "currentAlert", alert);
    if (!iPad)
        send(self, "performSelector:withObject:afterDelay:", "addMinusButtonToNumPad", Id(), 0.1);
}

void addMinusButtonToNumPad(Id self)
{
    Id windows = send<Id>(send<Id>(objc_getClass("UIApplication"), "sharedApplication"), "windows");
    auto list = cast<Array>(windows);
    auto window = list ? cast<View>(list->objectAtIndex(1)) : nullptr;
    if (!window || window->subviews().empty())
        return;
    auto keyboard = window->subviews().front();
    // The top edge at 162 is three times the button's height of 54, which places it at the left of
    // a fourth row of that height.
    auto minus = Button::create(Button::Type::System, { 0, 162, 106, 54 });
    minus->setTitle(String::make("-"), ControlState::Normal);
    minus->setTitleColor(Color::black(), ControlState::Normal);
    minus->setTitleFont(Font::system(30));
    minus->addTarget(self, "typeMinus", ControlEvent::TouchUpInside);
    keyboard->addSubview(minus);
}

void typeMinus(Id self)
{
    Id alert = ivarNamed(self, "currentAlert");
    if (!alert)
        return;
    Id field = send<Id>(alert, "textFieldAtIndex:", 0L);
    std::string typed = stringValue(send<Id>(field, "text")).value_or("");
    // The sign goes to the end of the text, and typedOffset reads a sign only in front of the
    // digits: "-" followed by 5 stores -5.
    send(field, "setText:", tessaline::prefs::text(typed + "-"));
}

void alertClicked(Id self, Id alert, long index)
{
    // Index 0 is Cancel and 1 is Enter, the first of the other buttons.
    if (index != 1)
        return;
    Id field = send<Id>(alert, "textFieldAtIndex:", 0L);
    // A missing or empty text stores 0, and "12a" stores 12.
    int32_t value = typedOffset(stringValue(send<Id>(field, "text")).value_or(""));
    Id row = send<Id>(self, "specifier");
    send(objc_getClass("PSRootController"), "setPreferenceValue:specifier:", Id(Number::make(int64_t(value))), row);
    Id table;
    if (auto cell = cast<View>(self)) {
        // Climbs the superviews until a table is found, so the cell does not depend on how many
        // views lie between them.
        for (View* view = cell->superview(); view && !table; view = view->superview()) {
            if (view->isa()->name() == "UITableView" || view->isa()->isSubclassOf(objc_getClass("UITableView")))
                table = Id::retain(view);
        }
    }
    // The table's delegate reloads the row after the value is stored, so that the slider is set up
    // from the new value.
    send(send<Id>(table, "delegate"), "reloadSpecifier:", row);
    setIvarNamed(self, "currentAlert", nullptr);
}

}

void defineSliderCell()
{
    Class* base = frameworkClass("PSSliderTableCell");
    if (!base)
        return;
    sliderCellClass = Class::define("TLBetterSliderCell", base);
    sliderCellClass->addIvar("currentAlert");
    // These selector strings must match the ones used above for the button targets and the delayed
    // call.
    sliderCellClass->setMethod("initWithStyle:reuseIdentifier:specifier:", method(initCell));
    sliderCellClass->setMethod("presentPopup", method(presentPopup));
    sliderCellClass->setMethod("addMinusButtonToNumPad", method(addMinusButtonToNumPad));
    sliderCellClass->setMethod("typeMinus", method(typeMinus));
    sliderCellClass->setMethod("alertView:clickedButtonAtIndex:", method(alertClicked));
}

}
