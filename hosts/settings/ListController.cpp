/*
 * Drives a settings page whose rows are specifier objects, and registers the runtime classes
 * behind it. Registered methods cast self and hand over to the C++ members. Rows travel from the
 * page's "specifiers" method into the _specifiers cache, then into m_sections, and from there into
 * table cells, so a change to the cache needs reloadTable before it shows. Values go through a
 * row's target, or straight to PreferenceStore when it has none. Tapping a row pushes another
 * page, sends an action, or stores a choice for the row that opened the page.
 */
#include "hosts/settings/ListController.h"

#include "hosts/settings/PreferenceStore.h"
#include "hosts/settings/RowDescription.h"
#include "hosts/settings/TableCell.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace settings {

namespace {

// A value that has no string form, null included, counts as the empty string.
std::string textOf(const Id& value)
{
    return stringValue(value).value_or("");
}

// Anything but an array gives no rows, and items that are not specifiers are dropped, so indexes
// into the result count specifiers alone.
std::vector<Ref<Specifier>> specifiersIn(const Id& list)
{
    std::vector<Ref<Specifier>> rows;
    if (auto array = cast<Array>(list)) {
        for (auto& item : array->items()) {
            if (auto specifier = cast<Specifier>(item))
                rows.push_back(specifier);
        }
    }
    return rows;
}

Id arrayOf(const std::vector<Ref<Specifier>>& rows)
{
    return Array::make(std::vector<Id>(rows.begin(), rows.end()));
}

// Looks in the base page class, where _parentController, _rootController and _specifier are added.
// Callers dereference the result unchecked, so the name must be one of that class's variables.
const Ivar* ivar(const char* name)
{
    return ListController::viewControllerClass()->findIvar(name);
}

}

Class* ListController::viewControllerClass()
{
    // The static's initializer runs once, on the first call, so the class is defined a single time
    // however often it is asked for.
    static Class* cls = [] {
        Class* c = Class::define("PSViewController", ViewController::staticClass());
        c->addIvar("_parentController");
        c->addIvar("_rootController");
        c->addIvar("_specifier");
        c->setMethod("setParentController:", method<void(Id, Id)>([](Id self, Id parent) { setIvarNamed(self, "_parentController", parent); }));
        c->setMethod("parentController", method<Id(Id)>([](Id self) { return ivarNamed(self, "_parentController"); }));
        c->setMethod("setRootController:", method<void(Id, Id)>([](Id self, Id root) { setIvarNamed(self, "_rootController", root); }));
        c->setMethod("rootController", method<Id(Id)>([](Id self) { return ivarNamed(self, "_rootController"); }));
        c->setMethod("setSpecifier:", method<void(Id, Id)>([](Id self, Id specifier) { setIvarNamed(self, "_specifier", specifier); }));
        c->setMethod("specifier", method<Id(Id)>([](Id self) { return ivarNamed(self, "_specifier"); }));
        return c;
    }();
    return cls;
}

Class* ListController::staticClass()
{
    static Class* cls = [] {
        // The factory makes a ListController for whichever class it is handed, not for this one in
        // particular. The methods below depend on self casting to that C++ type and do nothing, or
        // answer null or -1, when it doesn't.
        Class* c = Class::define("PSListController", viewControllerClass(), [](Class* cls) { return Id(makeOfClass<ListController>(cls)); });
        c->addIvar("_specifiers");
        c->addIvar("_table");
        c->setMethod("loadView", method<void(Id)>([](Id self) {
            if (auto page = cast<ListController>(self))
                page->setView(page->table());
        }));
        // Coming back from a pushed page passes through here, so a value changed there is read
        // again and shown.
        c->setMethod("viewWillAppear:", method<void(Id, bool)>([](Id self, bool) {
            if (auto page = cast<ListController>(self))
                page->reloadTable();
        }));
        // Answers the cache as it stands, null before anything is stored. A page that has rows of
        // its own overrides this to build them.
        c->setMethod("specifiers", method<Id(Id)>([](Id self) { return ivarNamed(self, "_specifiers"); }));
        c->setMethod("table", method<Id(Id)>([](Id self) {
            auto page = cast<ListController>(self);
            return page ? Id(page->table()) : Id();
        }));
        // The rows are handed back without being cached. When a page calls this from its own
        // "specifiers", the C++ specifiers() stores the answer.
        c->setMethod("loadSpecifiersFromPlistName:target:", method<Id(Id, Id, Id)>([](Id self, Id name, Id target) {
            auto page = cast<ListController>(self);
            return page ? arrayOf(page->loadSpecifiersFromPlist(textOf(name), target)) : Id();
        }));
        c->setMethod("specifierForID:", method<Id(Id, Id)>([](Id self, Id identifier) {
            auto page = cast<ListController>(self);
            return page ? Id(page->specifierForID(textOf(identifier))) : Id();
        }));
        c->setMethod("indexOfSpecifierID:", method<long(Id, Id)>([](Id self, Id identifier) {
            auto page = cast<ListController>(self);
            return page ? page->indexOfSpecifierID(textOf(identifier)) : -1L;
        }));
        c->setMethod("indexOfSpecifier:", method<long(Id, Id)>([](Id self, Id specifier) {
            auto page = cast<ListController>(self);
            return page ? page->indexOfSpecifier(cast<Specifier>(specifier).get()) : -1L;
        }));
        // Builds the rows if needed, unlike the lookups by identifier or by object. The sign is
        // tested before the cast to size_t, since -1 would become a huge index.
        c->setMethod("specifierAtIndex:", method<Id(Id, long)>([](Id self, long index) {
            auto page = cast<ListController>(self);
            auto rows = page ? page->specifiers() : std::vector<Ref<Specifier>>();
            return index >= 0 && size_t(index) < rows.size() ? Id(rows[index]) : Id();
        }));
        // The fallback valueOf sends to a target without a named getter. It goes directly to the
        // store: calling valueOf here would dispatch back to this method without end when the
        // row's target is the page.
        c->setMethod("readPreferenceValue:", method<Id(Id, Id)>([](Id, Id specifier) {
            auto row = cast<Specifier>(specifier);
            return row ? PreferenceStore::read(*row) : Id();
        }));
        // The storing counterpart of readPreferenceValue:, and the fallback of storeValue, which
        // it must not call for the same reason. A failed write is shown to the user.
        c->setMethod("setPreferenceValue:specifier:", method<void(Id, Id, Id)>([](Id, Id value, Id specifier) {
            if (auto row = cast<Specifier>(specifier)) {
                if (auto written = PreferenceStore::write(*row, value); !written)
                    PreferenceStore::showFailure(written.reason());
            }
        }));
        c->setMethod("insertSpecifier:afterSpecifier:animated:", method<void(Id, Id, Id, bool)>([](Id self, Id inserted, Id after, bool) {
            auto page = cast<ListController>(self);
            auto row = cast<Specifier>(inserted);
            // The new row goes one place below the named one: after index 2 it lands at 3. If that
            // row isn't found the index is -1 and nothing is inserted.
            long index = page ? page->indexOfSpecifier(cast<Specifier>(after).get()) : -1;
            if (page && row && index >= 0)
                page->insertSpecifier(row, index + 1);
        }));
        c->setMethod("insertSpecifier:atIndex:animated:", method<void(Id, Id, long, bool)>([](Id self, Id inserted, long index, bool) {
            auto page = cast<ListController>(self);
            if (auto row = cast<Specifier>(inserted); page && row)
                page->insertSpecifier(row, index);
        }));
        c->setMethod("addSpecifier:animated:", method<void(Id, Id, bool)>([](Id self, Id added, bool) {
            auto page = cast<ListController>(self);
            // The row count is one past the last index, so the row is appended. Asking through
            // specifiers() builds the page's rows first.
            if (auto row = cast<Specifier>(added); page && row)
                page->insertSpecifier(row, long(page->specifiers().size()));
        }));
        c->setMethod("removeSpecifier:animated:", method<void(Id, Id, bool)>([](Id self, Id removed, bool) {
            if (auto page = cast<ListController>(self))
                page->removeSpecifier(cast<Specifier>(removed).get());
        }));
        c->setMethod("removeSpecifierID:animated:", method<void(Id, Id, bool)>([](Id self, Id identifier, bool) {
            if (auto page = cast<ListController>(self))
                page->removeSpecifier(page->specifierForID(textOf(identifier)).get());
        }));
        // The named row is not looked at: the whole table reloads, and each cell made for it reads
        // its value afresh.
        c->setMethod("reloadSpecifier:", method<void(Id, Id)>([](Id self, Id) {
            if (auto page = cast<ListController>(self))
                page->reloadTable();
        }));
        c->setMethod("reloadSpecifier:animated:", method<void(Id, Id, bool)>([](Id self, Id, bool) {
            if (auto page = cast<ListController>(self))
                page->reloadTable();
        }));
        c->setMethod("reloadSpecifiers", method<void(Id)>([](Id self) {
            if (auto page = cast<ListController>(self))
                page->reloadSpecifiers();
        }));
        return c;
    }();
    return cls;
}

Class* ListController::listItemsControllerClass()
{
    static Class* cls = [] {
        Class* c = Class::define("PSListItemsController", staticClass());
        // The choices of the row that opened the page, each a row of its own
        // holding its value.
        c->setMethod("specifiers", method<Id(Id)>([](Id self) {
            // Once built, the same row objects are answered again, so their identity holds across
            // reloads.
            Id cached = ivarNamed(self, "_specifiers");
            if (auto rows = cast<Array>(cached); rows && rows->count())
                return cached;
            auto owner = cast<Specifier>(ivarNamed(self, "_specifier"));
            // The nameless group gives the choices a section without a header text. It also keeps
            // the list from being empty, so even a page without choices counts as built.
            std::vector<Ref<Specifier>> rows { Specifier::create("", GroupCell) };
            if (owner && owner->values()) {
                for (size_t i = 0; i < owner->values()->count(); ++i) {
                    Id title = owner->titles()->objectAtIndex(i);
                    // Values and titles are paired by index: values 0 and 1 with titles "Off" and
                    // "On" give a row "Off" holding 0 and a row "On" holding 1. A title that isn't
                    // a string falls back to its description.
                    auto item = Specifier::create(stringValue(title).value_or(title ? title->description() : ""), ListItemCell);
                    item->setProperty("value", owner->values()->objectAtIndex(i));
                    item->setTarget(self);
                    rows.push_back(item);
                }
            }
            Id list = arrayOf(rows);
            setIvarNamed(self, "_specifiers", list);
            return list;
        }));
        return c;
    }();
    return cls;
}

Ref<TableView> ListController::table()
{
    if (!m_table) {
        // The screen's width from the start: the rows are laid out before the
        // page is put on screen, and a footer wraps at the width it had then.
        m_table = TableView::create(Screen::main()->bounds());
        m_table->setDelegate(Id::retain(this));
        // The table is also kept in the instance variable, so code that looks up "_table" by name
        // finds the same object as m_table.
        setIvarValue(staticClass()->findIvar("_table")->index(), m_table);
    }
    return m_table;
}

std::vector<Ref<Specifier>> ListController::cachedSpecifiers() const
{
    return specifiersIn(ivarValue(staticClass()->findIvar("_specifiers")->index()));
}

void ListController::setCachedSpecifiers(const std::vector<Ref<Specifier>>& rows)
{
    setIvarValue(staticClass()->findIvar("_specifiers")->index(), arrayOf(rows));
}

std::vector<Ref<Specifier>> ListController::specifiers()
{
    auto rows = cachedSpecifiers();
    // An empty list counts as not built, so a page without rows is asked again on each call.
    if (!rows.empty())
        return rows;
    // Sent as a message rather than called directly, so that an override in the page's runtime
    // class is the one that answers.
    Id built = send<Id>(Id::retain(this), "specifiers");
    rows = specifiersIn(built);
    setCachedSpecifiers(rows);
    return rows;
}

std::vector<Ref<Specifier>> ListController::loadSpecifiersFromPlist(const std::string& name, const Id& target)
{
    // The name becomes part of a path, so it is checked as a single component first. The bundle
    // path must be set before the rows are built: with "/B" set, "Root" reads "/B/Root.plist", and
    // with none there are no rows.
    if (!DevicePath::isSafeComponent(name) || m_bundlePath.empty())
        return {};
    auto description = RowDescription::read(m_bundlePath + "/" + name + ".plist", target);
    if (!description)
        return {};
    // The file's own title names the page; without one the page keeps the
    // name of the row that opened it.
    if (!description->title.empty())
        setTitle(description->title);
    return description->rows;
}

// Searches the cache without building it, so nothing is found before the rows exist. Of several
// rows with the same identifier the first wins.
Ref<Specifier> ListController::specifierForID(const std::string& identifier)
{
    for (auto& row : cachedSpecifiers()) {
        if (row->identifier() == identifier)
            return row;
    }
    return nullptr;
}

long ListController::indexOfSpecifierID(const std::string& identifier)
{
    auto rows = cachedSpecifiers();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->identifier() == identifier)
            return long(i);
    }
    return -1;
}

// Compares object identity, not identifiers: an equal-looking copy of a row gives -1, as does
// null.
long ListController::indexOfSpecifier(const Specifier* specifier)
{
    auto rows = cachedSpecifiers();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].get() == specifier)
            return long(i);
    }
    return -1;
}

void ListController::insertSpecifier(Ref<Specifier> specifier, long index)
{
    // Builds the page's rows before adding to them. With an empty cache the new row would
    // otherwise become the whole list, and the page would no longer be asked for its own.
    auto rows = specifiers();
    // Out-of-range positions move to the nearest end: with three rows, 7 becomes 3 and -2 becomes
    // 0.
    index = std::clamp(index, 0L, long(rows.size()));
    rows.insert(rows.begin() + index, std::move(specifier));
    setCachedSpecifiers(rows);
    reloadTable();
}

void ListController::removeSpecifier(const Specifier* specifier)
{
    // Callers pass on failed lookups as null, which leaves both the rows and the table alone.
    if (!specifier)
        return;
    auto rows = specifiers();
    std::erase_if(rows, [&](auto& row) { return row.get() == specifier; });
    setCachedSpecifiers(rows);
    reloadTable();
}

void ListController::reloadSpecifiers()
{
    // Emptying the cache is what makes the reload below ask the page for "specifiers" again.
    // reloadTable alone would reuse the old rows.
    setIvarValue(staticClass()->findIvar("_specifiers")->index(), nullptr);
    reloadTable();
}

void ListController::reloadTable()
{
    // Building rows runs the page's own code, which could drop the last reference to it, so one is
    // held until the end.
    Ref<ListController> keep = Ref<ListController>::retain(this);
    // The order matters: this fills the cache, rebuildSections splits it up, and the table then
    // asks for counts and cells from the new sections.
    specifiers();
    rebuildSections();
    table()->reloadData();
}

void ListController::rebuildSections()
{
    m_sections.clear();
    for (auto& row : cachedSpecifiers()) {
        if (row->cellType() == GroupCell) {
            m_sections.push_back({ row, {} });
            continue;
        }
        // Rows ahead of the first group get a section with no group. The rows A, Group, B, C give
        // one section holding A and a second, headed by Group, holding B and C.
        if (m_sections.empty())
            m_sections.push_back({ nullptr, {} });
        m_sections.back().rows.push_back(row);
    }
}

// The row itself is the argument of the getter, so one getter can serve many rows. No target means
// the store is read directly, and a target without a named getter is sent "readPreferenceValue:".
Id ListController::valueOf(const Specifier& row)
{
    Id target = row.target();
    Id self = Id::retain(const_cast<Specifier*>(&row));
    if (!target)
        return PreferenceStore::read(row);
    if (!row.getter().empty())
        return send<Id>(target, row.getter(), self);
    return send<Id>(target, "readPreferenceValue:", self);
}

void ListController::storeValue(Specifier& row, const Id& value)
{
    Id target = row.target();
    Id self = Id::retain(&row);
    if (!target) {
        if (auto written = PreferenceStore::write(row, value); !written)
            PreferenceStore::showFailure(written.reason());
    } else if (!row.setter().empty()) {
        // The new value comes first and the row second, the same order as in
        // "setPreferenceValue:specifier:", so custom setters must take them that way.
        send(target, row.setter(), value, self);
    } else {
        send(target, "setPreferenceValue:specifier:", value, self);
    }
}

// Reads m_sections, so the answer is as of the last reloadTable. Group rows are not among a
// section's rows and give (-1, -1).
std::pair<long, long> ListController::positionOf(const Specifier* specifier) const
{
    for (size_t s = 0; s < m_sections.size(); ++s) {
        for (size_t r = 0; r < m_sections[s].rows.size(); ++r) {
            if (m_sections[s].rows[r].get() == specifier)
                return { long(s), long(r) };
        }
    }
    return { -1, -1 };
}

long ListController::numberOfSections()
{
    return long(m_sections.size());
}

long ListController::numberOfRows(long section)
{
    return section >= 0 && size_t(section) < m_sections.size() ? long(m_sections[section].rows.size()) : 0;
}

Ref<TableViewCell> ListController::cellForRow(long section, long row)
{
    // Both at() calls throw on an index outside the current sections, so callers must stay within
    // numberOfSections and numberOfRows.
    auto& specifier = m_sections.at(section).rows.at(row);
    Class* cls = nullptr;
    if (auto name = stringValue(specifier->propertyForKey("cellClass")))
        cls = objc_getClass(*name);
    // A named class is used only if it derives from TableCell, since the cell is created with an
    // initializer that takes the specifier. An unknown or unrelated name falls back to the
    // built-in class for the row's kind.
    if (!cls || !cls->isSubclassOf(TableCell::staticClass()))
        cls = specifier->cellType() == SliderCell ? TableCell::sliderCellClass() : TableCell::staticClass();
    long style = specifier->cellType() == LinkListCell || specifier->cellType() == TitleValueCell ? TableViewCell::Value1 : TableViewCell::Default;
    // Creation goes through messages so that a custom cell class can override the initializer. A
    // new cell is made on each call.
    Id cell = send<Id>(send<Id>(cls, "alloc"), "initWithStyle:reuseIdentifier:specifier:", style, Id(String::make(specifier->identifier())), Id(specifier));
    if (specifier->cellType() == ListItemCell) {
        auto owner = itemsOwner();
        auto parent = cast<ListController>(ivarNamed(Id::retain(this), "_parentController"));
        // The current choice is read through the parent page, so the owner row's own getter is
        // used. Without a parent it comes from the store, and without an owner it is null.
        Id current = owner && parent ? parent->valueOf(*owner) : (owner ? PreferenceStore::read(*owner) : Id());
        if (auto tableCell = cast<TableCell>(cell))
            tableCell->setAccessoryType(sameValue(current, specifier->propertyForKey("value")) ? TableViewCell::Checkmark : TableViewCell::None);
    } else {
        // A button has no value to show, so it is given null and no getter is called for it.
        send(cell, "setValue:", specifier->cellType() == ButtonCell ? Id() : valueOf(*specifier));
    }
    return cast<TableViewCell>(cell);
}

double ListController::heightForRow(long section, long row)
{
    auto& specifier = m_sections.at(section).rows.at(row);
    double height = doubleValue(specifier->propertyForKey("height"));
    // Heights strictly between 0 and 2000 are taken as given: 60 stays 60, while 0, -5 and 2000
    // all become 44.
    return height > 0 && height < 2000 ? height : 44;
}

std::string ListController::headerTitle(long section)
{
    auto& group = m_sections.at(section).group;
    // The section for rows ahead of the first group has no group row, hence no title; footerTitle
    // needs the same check.
    return group ? group->name() : "";
}

std::string ListController::footerTitle(long section)
{
    auto& group = m_sections.at(section).group;
    return group ? group->stringProperty("footerText") : "";
}

void ListController::didSelectRow(long section, long row)
{
    // Copies the reference instead of binding to the element: choosing an item reloads the table,
    // which clears m_sections while the row is still in use.
    auto specifier = m_sections.at(section).rows.at(row);
    selectSpecifier(*specifier);
}

void ListController::selectSpecifier(Specifier& row)
{
    // An action may close this page, so it is kept alive until the selection is finished.
    Ref<ListController> keep = Ref<ListController>::retain(this);
    switch (row.cellType()) {
    case LinkCell:
        if (row.detailControllerClass())
            openDetail(row, row.detailControllerClass());
        break;
    case LinkListCell:
        // Without a page class of its own, the row opens the standard list of its titles and
        // values.
        openDetail(row, row.detailControllerClass() ? row.detailControllerClass() : listItemsControllerClass());
        break;
    case ButtonCell: {
        Id target = row.target();
        const std::string& action = row.action();
        if (!target || action.empty() || !respondsToSelector(target, action))
            break;
        // A selector ending in a colon takes an argument: "reset:" is sent with the row, "reset"
        // with nothing.
        if (action.back() == ':')
            send(target, action, Id::retain(&row));
        else
            send(target, action);
        break;
    }
    case ListItemCell:
        choose(row);
        break;
    default:
        break;
    }
}

// The row whose choices this page lists, or null when the page was not opened from a row.
Ref<Specifier> ListController::itemsOwner() const
{
    return cast<Specifier>(ivarValue(ivar("_specifier")->index()));
}

void ListController::choose(Specifier& item)
{
    auto owner = itemsOwner();
    if (!owner)
        return;
    auto parent = cast<ListController>(ivarValue(ivar("_parentController")->index()));
    // Storing through the parent uses the owner row's target and setter, so the parent page's code
    // learns of the change. Without a parent the value goes straight to the store.
    if (parent) {
        parent->storeValue(*owner, item.propertyForKey("value"));
    } else if (auto written = PreferenceStore::write(*owner, item.propertyForKey("value")); !written) {
        PreferenceStore::showFailure(written.reason());
    }
    // The rows stay cached, but new cells compare themselves with the new value, which moves the
    // checkmark.
    reloadTable();
}

void ListController::openDetail(Specifier& row, Class* cls)
{
    auto navigation = navigationController();
    // Pushing needs a navigation controller and a view controller class; lacking either, the tap
    // does nothing.
    if (!navigation || !cls->isSubclassOf(ViewController::staticClass()))
        return;
    Id self = Id::retain(this);
    Id page = send<Id>(send<Id>(cls, "alloc"), "init");
    auto controller = cast<ViewController>(page);
    if (!controller)
        return;
    // A row that names its own bundle folder wins; otherwise the new page reads its files from the
    // same folder as this one.
    if (auto list = cast<ListController>(page))
        list->setBundlePath(row.bundlePath().empty() ? m_bundlePath : row.bundlePath());
    // Set before the page loads its rows, so that a title in its description file can still
    // replace it.
    controller->setTitle(row.name());
    // These setters belong to the base page class, so a plain view controller is pushed with just
    // its title.
    if (page->isa()->isSubclassOf(viewControllerClass())) {
        send(page, "setRootController:", Id(navigation));
        send(page, "setParentController:", self);
        send(page, "setSpecifier:", Id::retain(&row));
    }
    // Pushed last, because the page may build its rows as it appears, and by then it needs its
    // folder, parent and specifier.
    navigation->pushViewController(controller, true);
}

// Runs during static initialization. Defining the choices page first defines its superclass, and
// that one the base page class, so all three can be found by name without anyone calling the C++
// accessors.
[[maybe_unused]] static Class* const registered = ListController::listItemsControllerClass();

}
