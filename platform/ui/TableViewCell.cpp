/*
 * Arranges a table row: a content view with a title and a detail label, and beside it an optional
 * accessory, which is either a view given by the host or a built-in glyph. The setters only store
 * state, swap images or subviews and ask for layout. layoutSubviews works from right to left: it
 * places the accessory first, gives the content view the width that remains, and then fits the
 * labels into it. Cells made from C++ and cells made by message both receive their style through
 * initialise.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/foundation/String.h"

#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemGlyphs.h"

#include <algorithm>

namespace platform {

using namespace MethodBinding;

Class* TableViewCell::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UITableViewCell", View::staticClass(), [](Class* cls) { return Id(makeOfClass<TableViewCell>(cls)); });
        c->setMethod("initWithStyle:reuseIdentifier:", method<Id(Id, long, Id)>([](Id self, long style, Id identifier) {
            // An identifier that yields no string is stored as an empty one. self is returned
            // whether or not the cast succeeds, as an initialiser's caller expects.
            if (auto cell = cast<TableViewCell>(self))
                cell->initialise(style, stringValue(identifier).value_or(""));
            return self;
        }));
        c->setMethod("contentView", getter<&TableViewCell::contentView>());
        c->setMethod("textLabel", getter<&TableViewCell::textLabel>());
        c->setMethod("detailTextLabel", getter<&TableViewCell::detailTextLabel>());
        c->setMethod("accessoryType", getter<&TableViewCell::accessoryType>());
        c->setMethod("setAccessoryType:", setter<&TableViewCell::setAccessoryType>());
        c->setMethod("accessoryView", getter<&TableViewCell::accessoryView>());
        c->setMethod("setAccessoryView:", setter<&TableViewCell::setAccessoryView>());
        return c;
    }();
    return cls;
}

namespace {

// The cell's content view is of a class of its own, so that a view can tell
// that it sits in a table row.
Class* contentViewClass()
{
    // Its instances are plain View objects; only the class differs. It is defined when the first
    // cell is constructed.
    static Class* cls = Class::define("UITableViewCellContentView", View::staticClass(), [](Class* cls) { return Id(makeOfClass<View>(cls)); });
    return cls;
}

}

Ref<TableViewCell> TableViewCell::create(long style, std::string reuseIdentifier)
{
    auto cell = make<TableViewCell>();
    cell->initialise(style, std::move(reuseIdentifier));
    return cell;
}

TableViewCell::TableViewCell()
{
    setBackgroundColor(Color::white());
    // Sets a starting size before bounds() is read for the content view below.
    setFrame({ 0, 0, 320, 44 });
    // Created by message so that the object carries the content view class; View::create is not
    // given one.
    m_contentView = cast<View>(send<Id>(send<Id>(contentViewClass(), "alloc"), "initWithFrame:", bounds()));
    addSubview(m_contentView);
    m_textLabel = Label::create({});
    m_contentView->addSubview(m_textLabel);
    m_detailTextLabel = Label::create({});
    m_detailTextLabel->setTextColor(Color::rgba(142 / 255.0, 142 / 255.0, 147 / 255.0, 1));
    m_detailTextLabel->setTextAlignment(Label::Right);
    m_contentView->addSubview(m_detailTextLabel);
    m_accessoryGlyph = ImageView::create(Rect {});
    m_accessoryGlyph->setHidden(true);
    // The glyph is a sibling of the content view, not a child, because the content view is
    // narrowed to make room for it.
    addSubview(m_accessoryGlyph);
}

void TableViewCell::initialise(long style, std::string reuseIdentifier)
{
    // The style has no effect until layout, where it decides whether the detail label shows.
    m_style = style;
    m_reuseIdentifier = std::move(reuseIdentifier);
    setNeedsLayout();
}

void TableViewCell::setAccessoryType(long type)
{
    m_accessoryType = type;
    double scale = Screen::main()->scale();
    // For any other type the glyph is only hidden and keeps its last image. layoutSubviews reads
    // this hidden flag to decide whether to reserve space.
    m_accessoryGlyph->setHidden(type != DisclosureIndicator && type != Checkmark);
    if (type == DisclosureIndicator) {
        m_accessoryGlyph->setImage(SystemGlyphs::disclosureChevron(scale));
        m_accessoryGlyph->setTintColor(Color::rgba(199 / 255.0, 199 / 255.0, 204 / 255.0, 1));
    } else if (type == Checkmark) {
        m_accessoryGlyph->setImage(SystemGlyphs::checkmark(scale));
        // Clears the grey that an earlier disclosure indicator may have left, so the checkmark has
        // no tint of its own.
        m_accessoryGlyph->setTintColor(nullptr);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(Ref<View> view)
{
    // The old view leaves before the new one is added. Null just removes it, and the next layout
    // gives its space back.
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    if (m_accessoryView)
        addSubview(m_accessoryView);
    setNeedsLayout();
}

void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    // The right edge of the content view, moved left below when there is an accessory.
    double right = b.width();
    if (m_accessoryView) {
        Size size = m_accessoryView->frame().size;
        // The view keeps its own size and is centred vertically, 15 points from the edge. In a
        // cell of 320 by 44, a view of 51 by 31 goes to x 254, y 6.5, and the content ends at 246.
        m_accessoryView->setFrame({ b.width() - 15 - size.width, (b.height() - size.height) / 2, size.width, size.height });
        right = m_accessoryView->frame().x() - 8;
    } else if (!m_accessoryGlyph->isHidden()) {
        Size size = m_accessoryGlyph->image() ? m_accessoryGlyph->image()->size() : Size {};
        m_accessoryGlyph->setFrame({ b.width() - 15 - size.width, (b.height() - size.height) / 2, size.width, size.height });
        // A glyph needs less space than a view: one 8 points wide in a cell of 320 starts at 297,
        // and the content ends at 295.
        right = m_accessoryGlyph->frame().x() - 2;
    }
    m_contentView->setFrame({ 0, 0, right, b.height() });
    double textWidth = m_textLabel->sizeThatFits({}).width;
    // The detail shows only in the Value1 style and only when it has text.
    bool showsDetail = m_style == Value1 && !m_detailTextLabel->text().empty();
    m_detailTextLabel->setHidden(!showsDetail);
    if (showsDetail) {
        // The detail ends close to an accessory and keeps a small gap from
        // the title, which it never covers.
        double end = right - 15 + (m_accessoryView || !m_accessoryGlyph->isHidden() ? 10 : 0);
        // The title has priority and the detail gets what is left. With right at 295 and a glyph,
        // end is 290; a title 100 wide leaves 290 - 125 = 165, so a detail of 80 fits and starts
        // at 210. A long title can reduce the width to 0, but not below.
        double detailWidth = std::min(m_detailTextLabel->sizeThatFits({}).width, std::max(0.0, end - (15 + textWidth + 10)));
        m_detailTextLabel->setFrame({ end - detailWidth, 0, detailWidth, b.height() });
    }
    // The title may use the whole width between the 15 point margins, even beside a detail, which
    // is fitted around the measured text instead. The lower limit of 0 covers cells too narrow for
    // the margins.
    m_textLabel->setFrame({ 15, 0, std::max(0.0, right - 30), b.height() });
}

// Runs staticClass during static initialisation, so the class is defined even if no C++ code has
// created a cell yet.
[[maybe_unused]] static Class* const registered = TableViewCell::staticClass();

}
