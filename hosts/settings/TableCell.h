#pragma once

#include "hosts/settings/Specifier.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace settings {

// "PSTableCell" (and "PSSliderTableCell" on the same C++ type): the cell of
// a settings row, made for its specifier ("_specifier"). By the row's kind
// it holds a switch, a slider (from the row's "min" to "max"), a text
// field, a disclosure chevron, or a title in the tint colour (buttons).
// "setValue:" shows a value; a change of its control is stored through
// the row's target. "titleTextLabel" and "valueLabel" name its labels.
class TableCell : public platform::TableViewCell {
public:
    static platform::Class* staticClass();
    static platform::Class* sliderCellClass();

    void initialise(long style, std::string reuseIdentifier, platform::Ref<Specifier>);
    platform::Ref<Specifier> specifier() const;
    void setValue(const platform::Id&);
    platform::Ref<platform::Control> control() const { return m_control; }
    void controlChanged();

    void layoutSubviews() override;

protected:
    friend class platform::Construction;
    TableCell() = default;

private:
    platform::Ref<platform::Control> m_control;
};

}
