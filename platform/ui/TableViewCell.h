#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <string>

namespace platform {

// "UITableViewCell": a row of a table. The content view holds the title
// ("textLabel", 17 points, from 15 points in) and, in the value style (1),
// the detail ("detailTextLabel", grey, right-aligned); the accessory (a
// disclosure chevron, a checkmark, or a view of its own such as a switch)
// sits at the right end, and the content view ends before it. White unless
// its background colour is set.
class TableViewCell : public View {
public:
    enum Style : long {
        Default = 0,
        Value1 = 1,
        Value2 = 2,
        Subtitle = 3,
    };
    enum Accessory : long {
        None = 0,
        DisclosureIndicator = 1,
        Checkmark = 3,
    };

    static Class* staticClass();
    static Ref<TableViewCell> create(long style, std::string reuseIdentifier = {});

protected:
    friend class Construction;
    TableViewCell();

public:
    // What "initWithStyle:reuseIdentifier:" does.
    void initialise(long style, std::string reuseIdentifier);

    long style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    const Ref<View>& contentView() const { return m_contentView; }
    const Ref<Label>& textLabel() const { return m_textLabel; }
    const Ref<Label>& detailTextLabel() const { return m_detailTextLabel; }
    long accessoryType() const { return m_accessoryType; }
    void setAccessoryType(long);
    const Ref<View>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(Ref<View>);

    void layoutSubviews() override;

private:
    long m_style = Default;
    std::string m_reuseIdentifier;
    Ref<View> m_contentView;
    Ref<Label> m_textLabel;
    Ref<Label> m_detailTextLabel;
    long m_accessoryType = None;
    Ref<View> m_accessoryView;
    Ref<ImageView> m_accessoryGlyph;
};

}
