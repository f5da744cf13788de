#pragma once

#include "hosts/settings/Specifier.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <string>
#include <vector>

namespace settings {

// "PSListController" (and, as runtime classes on the same C++ type,
// "PSViewController" below it and "PSListItemsController" above it): a
// settings page whose rows are its specifiers, shown as a grouped table.
//
// The rows are cached in the instance variable "_specifiers". Whenever the
// page needs rows and the cache is empty it asks itself for "specifiers"
// (through dispatch, so a page's own override builds them) and keeps what
// that answers. A group row starts a section (its name the header, its
// "footerText" the footer). Each row's cell is made with
// "initWithStyle:reuseIdentifier:specifier:" of the row's "cellClass" (else
// the framework's class for its kind) and given its value with "setValue:".
// A page pushed by another knows it in "_parentController", its root
// controller in "_rootController" and the row that opened it in
// "_specifier". Pages read their row description files from their bundle's
// folder, which a pushed page takes over from the page that pushed it; a
// file's "title" names the page, else the row that opened it does.
class ListController : public platform::ViewController, public platform::TableViewDataSource {
public:
    static platform::Class* staticClass();
    static platform::Class* viewControllerClass();
    static platform::Class* listItemsControllerClass();

    const std::string& bundlePath() const { return m_bundlePath; }
    void setBundlePath(std::string path) { m_bundlePath = std::move(path); }

    // The cached rows, built through "specifiers" when empty.
    std::vector<platform::Ref<Specifier>> specifiers();
    std::vector<platform::Ref<Specifier>> cachedSpecifiers() const;
    void setCachedSpecifiers(const std::vector<platform::Ref<Specifier>>&);
    platform::Ref<platform::TableView> table();

    // Rows of a row description file in the bundle, `target` as their target;
    // none when the file is missing, damaged or not in the framework's format.
    std::vector<platform::Ref<Specifier>> loadSpecifiersFromPlist(const std::string& name, const platform::Id& target);
    platform::Ref<Specifier> specifierForID(const std::string&);
    long indexOfSpecifierID(const std::string&);
    long indexOfSpecifier(const Specifier*);
    void insertSpecifier(platform::Ref<Specifier>, long index);
    void removeSpecifier(const Specifier*);
    void reloadSpecifiers();
    void reloadTable();

    // A row's current value through its getter, and a new value through its
    // setter (both on the row's target).
    platform::Id valueOf(const Specifier&);
    void storeValue(Specifier&, const platform::Id& value);

    // What tapping the row does: opens its page, its choices, or runs its
    // action; on a choice page, chooses.
    void selectSpecifier(Specifier&);
    // The section and row a specifier is shown at, or (-1, -1).
    std::pair<long, long> positionOf(const Specifier*) const;

    // TableViewDataSource
    long numberOfSections() override;
    long numberOfRows(long section) override;
    platform::Ref<platform::TableViewCell> cellForRow(long section, long row) override;
    double heightForRow(long section, long row) override;
    std::string headerTitle(long section) override;
    std::string footerTitle(long section) override;
    void didSelectRow(long section, long row) override;

protected:
    friend class platform::Construction;
    ListController() = default;

private:
    struct Section {
        platform::Ref<Specifier> group;
        std::vector<platform::Ref<Specifier>> rows;
    };
    void rebuildSections();
    void openDetail(Specifier&, platform::Class*);
    void choose(Specifier& item);
    platform::Ref<Specifier> itemsOwner() const;

    std::string m_bundlePath;
    platform::Ref<platform::TableView> m_table;
    std::vector<Section> m_sections;
};

}
