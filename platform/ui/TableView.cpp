/*
 * Fills a content view with all the rows, headers, footers and hairlines of a table in one pass,
 * and scrolls by moving that view up inside the clipped table. reloadData is the centre: it asks
 * the data source for each section in turn, stacks the parts downwards with a running y, and
 * records the cells and the total height. Lookup, selection and scrolling then work from those
 * records, so they know only what the last reload found. Setting a delegate does not load anything
 * by itself.
 */
#include "platform/ui/TableView.h"

#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/Font.h"

#include <algorithm>
#include <cctype>

namespace platform {

using namespace MethodBinding;

namespace {

constexpr double sectionGap = 35;
constexpr double headerGap = 55;
constexpr double footerTextGap = 8;
const double hairline = 0.5;

Ref<Color> groupedBackground() { return Color::rgba(239 / 255.0, 239 / 255.0, 244 / 255.0, 1); }
Ref<Color> separatorColour() { return Color::rgba(200 / 255.0, 199 / 255.0, 204 / 255.0, 1); }
Ref<Color> sectionTextColour() { return Color::rgba(109 / 255.0, 109 / 255.0, 114 / 255.0, 1); }

std::string upperCase(std::string text)
{
    // toupper is undefined for negative values, which a plain char can hold, hence the cast. The
    // text is converted byte by byte.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

Ref<View> line(Rect frame)
{
    auto view = View::create(frame);
    view->setBackgroundColor(separatorColour());
    view->setAutoresizingMask(Autoresizing::FlexibleWidth);
    return view;
}

Ref<Label> sectionLabel(Rect frame, std::string text)
{
    auto label = Label::create(frame, std::move(text));
    label->setFont(Font::system(13));
    label->setTextColor(sectionTextColour());
    return label;
}

}

Class* TableView::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UITableView", View::staticClass(), [](Class* cls) { return Id(makeOfClass<TableView>(cls)); });
        c->setMethod("delegate", getter<&TableView::delegate>());
        // Both selectors answer with the same object, as one delegate plays both roles.
        c->setMethod("dataSource", getter<&TableView::delegate>());
        c->setMethod("reloadData", command<&TableView::reloadData>());
        return c;
    }();
    return cls;
}

Ref<TableView> TableView::create(Rect frame)
{
    auto table = make<TableView>();
    table->setFrame(frame);
    return table;
}

TableView::TableView()
{
    setBackgroundColor(groupedBackground());
    setClipsToBounds(true);
    m_content = View::create();
    addSubview(m_content);
}

void TableView::setDelegate(const Id& delegate)
{
    m_delegate = WeakReference<Object>(delegate.get());
}

TableViewDataSource* TableView::dataSource() const
{
    // Gives null when the delegate is gone or does not implement the data source interface. This
    // reference ends with the function and the returned pointer does not own the object, so
    // callers hold their own reference while they use it.
    Id delegate = m_delegate.get();
    return dynamic_cast<TableViewDataSource*>(delegate.get());
}

void TableView::reloadData()
{
    // Walks a copy of the list, because removing a subview changes the original.
    for (auto& subview : std::vector<Ref<View>>(m_content->subviews()))
        subview->removeFromSuperview();
    m_cells.clear();
    // Keeps the delegate alive through the whole reload, since the table itself refers to it only
    // weakly.
    Id keep = m_delegate.get();
    auto* source = dataSource();
    double width = bounds().width();
    // The rows are laid out at the table's width: the content view must have
    // it first, or their flexible width would grow with it afterwards.
    m_content->setFrame({ 0, -m_contentOffset, width, m_content->frame().height() });
    double y = 0;
    // Without a source the table ends up empty. Negative counts are taken as zero, here and for
    // the rows.
    long sections = source ? std::max(0L, source->numberOfSections()) : 0;
    for (long section = 0; section < sections; ++section) {
        std::string header = source->headerTitle(section);
        if (header.empty()) {
            // Without a header, the first section starts 35 points down and later ones 26 below
            // what precedes them.
            y += section == 0 ? sectionGap : sectionGap - 9;
        } else {
            // A header takes 55 points in all: 28 of space, then 27 that hold the 20 point label
            // and a gap of 7 above the rows.
            y += headerGap - 27;
            m_content->addSubview(sectionLabel({ 15, y, width - 30, 20 }, upperCase(header)));
            y += 27;
        }
        std::vector<Ref<TableViewCell>> rows;
        long count = std::max(0L, source->numberOfRows(section));
        double top = y;
        for (long row = 0; row < count; ++row) {
            // A null cell is replaced by an empty default one, so that positions in m_cells keep
            // matching row numbers.
            auto cell = source->cellForRow(section, row);
            if (!cell)
                cell = TableViewCell::create(TableViewCell::Default);
            double height = std::max(0.0, source->heightForRow(section, row));
            cell->setFrame({ 0, y, width, height });
            cell->setAutoresizingMask(Autoresizing::FlexibleWidth);
            m_content->addSubview(cell);
            // Added after its cell so that it is drawn over the cell's top edge. The first row has
            // none, as the section's top line goes there.
            if (row > 0)
                m_content->addSubview(line({ 15, y, width - 15, hairline }));
            y += height;
            rows.push_back(cell);
        }
        if (count > 0) {
            m_content->addSubview(line({ 0, top, width, hairline }));
            // Drawn inside the last row's lower edge, so it adds no height. A section without rows
            // gets neither outer line.
            m_content->addSubview(line({ 0, y - hairline, width, hairline }));
        }
        // Stored even when empty, so that the index stays the section number.
        m_cells.push_back(std::move(rows));
        std::string footer = source->footerTitle(section);
        if (!footer.empty()) {
            y += footerTextGap;
            // A footer is explanatory text and takes as many lines as it needs.
            for (auto& text : Font::system(13)->wrappedLines(footer, width - 30)) {
                m_content->addSubview(sectionLabel({ 15, y, width - 30, 18 }, text));
                y += 18;
            }
        }
    }
    // Three rows of 44 in a single section without header or footer give 35 + 132 + 35 = 202.
    m_contentHeight = y + sectionGap;
    m_content->setFrame({ 0, -m_contentOffset, width, m_contentHeight });
    // The new content may be shorter than the old, so the kept offset is limited again.
    setContentOffset(m_contentOffset);
}

Ref<TableViewCell> TableView::cellAt(long section, long row) const
{
    // The sign is tested before the conversion to size_t, which would turn a negative index into a
    // huge one.
    if (section < 0 || size_t(section) >= m_cells.size() || row < 0 || size_t(row) >= m_cells[section].size())
        return nullptr;
    return m_cells[section][row];
}

Rect TableView::rectForRow(long section, long row) const
{
    auto cell = cellAt(section, row);
    return cell ? cell->frame() : Rect {};
}

void TableView::selectRow(long section, long row)
{
    // Holds the delegate during the call, in case the selection handler releases it elsewhere.
    Id keep = m_delegate.get();
    if (auto* source = dataSource(); source && cellAt(section, row))
        source->didSelectRow(section, row);
}

void TableView::setContentOffset(double offset)
{
    // Content 600 high in a table of 400 allows offsets from 0 to 200; content that fits allows
    // only 0.
    m_contentOffset = std::clamp(offset, 0.0, std::max(0.0, m_contentHeight - bounds().height()));
    m_content->setFrame({ 0, -m_contentOffset, bounds().width(), m_contentHeight });
}

void TableView::scrollToRow(long section, long row)
{
    Rect frame = rectForRow(section, row);
    // Moves only as far as needed and leaves 20 points beyond the row where the limits allow. In a
    // table 400 high at offset 0, a row from 410 to 454 leads to offset 74. A row already in full
    // view causes no movement.
    if (frame.maxY() - m_contentOffset > bounds().height())
        setContentOffset(frame.maxY() - bounds().height() + 20);
    else if (frame.y() < m_contentOffset)
        setContentOffset(frame.y() - 20);
}

void TableView::layoutSubviews()
{
    // The rows are not stacked again: they keep their y and height, and follow a new width through
    // their autoresizing masks.
    m_content->setFrame({ 0, -m_contentOffset, bounds().width(), m_contentHeight });
}

[[maybe_unused]] static Class* const registered = TableView::staticClass();

}
