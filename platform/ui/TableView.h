#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakReference.h"

#include <string>
#include <vector>

namespace platform {

// What a table asks of the object that fills it (its delegate, which is
// also its data source): C++ calls, since no hook ever stands between a
// table and its own controller.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfSections() = 0;
    virtual long numberOfRows(long section) = 0;
    virtual Ref<TableViewCell> cellForRow(long section, long row) = 0;
    virtual double heightForRow(long, long) { return 44; }
    virtual std::string headerTitle(long) { return {}; }
    virtual std::string footerTitle(long) { return {}; }
    virtual void didSelectRow(long, long) { }
};

// "UITableView" in the grouped style: sections of white rows on the light
// grey grouped background, each with its header (upper case, small, grey)
// above and its footer below, hairlines between rows (from 15 points in)
// and across the section's top and bottom. Every row is a subview of the
// table's content view, visible or scrolled away; the content view moves
// by the content offset. "delegate" (weak) answers the data source's calls.
class TableView final : public View {
public:
    static Class* staticClass();
    static Ref<TableView> create(Rect frame);

    Ref<Object> delegate() const { return m_delegate.get(); }
    void setDelegate(const Id&);

    // Asks the delegate for everything again and lays the rows out.
    void reloadData();
    // The cells of the last reload, by section then row.
    const std::vector<std::vector<Ref<TableViewCell>>>& cells() const { return m_cells; }
    Ref<TableViewCell> cellAt(long section, long row) const;
    // The row's frame in the table's content.
    Rect rectForRow(long section, long row) const;
    void selectRow(long section, long row);

    double contentHeight() const { return m_contentHeight; }
    double contentOffset() const { return m_contentOffset; }
    // Limited to the content.
    void setContentOffset(double);
    void scrollToRow(long section, long row);

    void layoutSubviews() override;

private:
    friend class Construction;
    TableView();

    TableViewDataSource* dataSource() const;

    WeakReference<Object> m_delegate;
    Ref<View> m_content;
    std::vector<std::vector<Ref<TableViewCell>>> m_cells;
    double m_contentHeight = 0;
    double m_contentOffset = 0;
};

}
