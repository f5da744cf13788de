/*
 * Defines the cell's runtime class, gives a cell the control its row kind needs, and carries
 * values between that control and the page. staticClass must run before a cell is initialised,
 * because it sets up the ivar that holds the row. After initialise, setValue pushes a value into
 * the control, and a change made in the control comes back through "_controlChanged" to
 * controlChanged, which finds the page and hands it the row with the new value. Both directions
 * learn which control they have by casting m_control.
 */
#include "hosts/settings/TableCell.h"

#include "hosts/settings/ListController.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"

using namespace platform;
using namespace platform::MethodBinding;

namespace settings {

namespace {

// Null until staticClass has defined the class; initialise and specifier need its index to reach
// the stored row.
const Ivar* specifierIvar = nullptr;

// The page that shows the cell: its table's delegate.
Ref<ListController> pageOf(const View& cell)
{
    // Climbs from the cell to the nearest enclosing table. A cell outside a table gives null,
    // which controlChanged has to allow for.
    for (View* view = cell.superview(); view; view = view->superview()) {
        if (auto* table = dynamic_cast<TableView*>(view))
            return cast<ListController>(table->delegate());
    }
    return nullptr;
}

}

Class* TableCell::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("PSTableCell", TableViewCell::staticClass(), [](Class* cls) { return Id(makeOfClass<TableCell>(cls)); });
        specifierIvar = c->addIvar("_specifier");
        c->setMethod("initWithStyle:reuseIdentifier:specifier:", method<Id(Id, long, Id, Id)>([](Id self, long style, Id identifier, Id specifier) {
            // A receiver of another type is handed back untouched, and an identifier that has no
            // text becomes an empty string.
            if (auto cell = cast<TableCell>(self))
                cell->initialise(style, stringValue(identifier).value_or(""), cast<Specifier>(specifier));
            return self;
        }));
        c->setMethod("specifier", getter<&TableCell::specifier>());
        c->setMethod("setValue:", method<void(Id, Id)>([](Id self, Id value) {
            if (auto cell = cast<TableCell>(self))
                cell->setValue(value);
        }));
        c->setMethod("titleTextLabel", method<Id(Id)>([](Id self) {
            auto cell = cast<TableCell>(self);
            return cell ? Id(cell->textLabel()) : Id();
        }));
        c->setMethod("valueLabel", method<Id(Id)>([](Id self) {
            auto cell = cast<TableCell>(self);
            return cell ? Id(cell->detailTextLabel()) : Id();
        }));
        c->setMethod("control", getter<&TableCell::control>());
        c->setMethod("_controlChanged", command<&TableCell::controlChanged>());
        return c;
    }();
    return cls;
}

Class* TableCell::sliderCellClass()
{
    static Class* cls = Class::define("PSSliderTableCell", staticClass());
    return cls;
}

void TableCell::initialise(long style, std::string reuseIdentifier, Ref<Specifier> specifier)
{
    TableViewCell::initialise(style, std::move(reuseIdentifier));
    setIvarValue(specifierIvar->index(), specifier);
    // Without a row the cell keeps only what the base class gave it, and setValue and
    // controlChanged return early.
    if (!specifier)
        return;
    // A slider fills its row as on the device; its group's header names it.
    if (specifier->cellType() != SliderCell)
        textLabel()->setText(specifier->name());
    Id self = Id::retain(this);
    // Only the switch, slider and text field set m_control. The other kinds leave it null and are
    // recognised later by the row's cell type.
    switch (specifier->cellType()) {
    case SwitchCell: {
        auto control = Switch::create();
        control->addTarget(self, "_controlChanged", ControlEvent::ValueChanged);
        setAccessoryView(control);
        m_control = control;
        break;
    }
    case SliderCell: {
        // Leaves 15 points on either side, so a row 320 wide gets a slider of 290. layoutSubviews
        // repeats this for the width the row has later.
        auto slider = Slider::create({ 15, 0, frame().width() - 30, frame().height() });
        slider->setMinimumValue(doubleValue(specifier->propertyForKey("min")));
        // A row that names no maximum ends at 1.
        slider->setMaximumValue(specifier->propertyForKey("max") ? doubleValue(specifier->propertyForKey("max")) : 1.0);
        slider->addTarget(self, "_controlChanged", ControlEvent::ValueChanged);
        contentView()->addSubview(slider);
        m_control = slider;
        break;
    }
    case EditTextCell: {
        auto field = TextField::create({ 0, 7, 150, 30 });
        field->addTarget(self, "_controlChanged", ControlEvent::ValueChanged);
        setAccessoryView(field);
        m_control = field;
        break;
    }
    case LinkCell:
    case LinkListCell:
        setAccessoryType(DisclosureIndicator);
        break;
    case ButtonCell:
        textLabel()->setTextColor(tintColor());
        break;
    default:
        break;
    }
}

Ref<Specifier> TableCell::specifier() const
{
    return cast<Specifier>(ivarValue(specifierIvar->index()));
}

void TableCell::setValue(const Id& value)
{
    auto row = specifier();
    if (!row)
        return;
    // A list row has no control, so it falls through to the last branch and shows its choice's
    // title. A text field shows a value that has no text form by its description, and a missing
    // value as empty text.
    if (auto control = cast<Switch>(Id(m_control)))
        control->setOn(boolValue(value));
    else if (auto slider = cast<Slider>(Id(m_control)))
        slider->setValue(doubleValue(value));
    else if (auto field = cast<TextField>(Id(m_control)))
        field->setText(stringValue(value).value_or(value ? value->description() : ""));
    else if (row->cellType() == LinkListCell)
        detailTextLabel()->setText(row->titleForValue(value));
    setNeedsLayout();
}

void TableCell::controlChanged()
{
    auto row = specifier();
    auto page = pageOf(*this);
    if (!row)
        return;
    Id value;
    if (auto control = cast<Switch>(Id(m_control)))
        value = Number::make(control->isOn());
    else if (auto slider = cast<Slider>(Id(m_control)))
        value = Number::make(slider->value());
    else if (auto field = cast<TextField>(Id(m_control)))
        value = String::make(field->text());
    // With no page above the cell, the change is not stored.
    if (page)
        page->storeValue(*row, value);
}

void TableCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The clamp keeps the width from going negative while the content view is narrower than 30
    // points.
    if (auto slider = cast<Slider>(Id(m_control)))
        slider->setFrame({ 15, 0, std::max(0.0, contentView()->bounds().width() - 30), bounds().height() });
    // The tint is read again at each layout, so a button's title follows a tint that has changed
    // since initialise.
    if (auto row = specifier(); row && row->cellType() == ButtonCell)
        textLabel()->setTextColor(tintColor());
}

// Runs while the program's statics are initialised. Defining the slider class asks for its parent
// first, so both names get registered without a call from elsewhere.
[[maybe_unused]] static Class* const registered = TableCell::sliderCellClass();

}
