#pragma once

#include "platform/foundation/Array.h"
#include "platform/foundation/Dictionary.h"
#include "platform/runtime/Class.h"
#include "platform/ui/WeakReference.h"

#include <optional>
#include <string>

namespace settings {

// The settings framework's row kinds (PSCellType), by the numbers and the
// names ("PSSwitchCell", ...) that row description files use.
enum CellType : long {
    GroupCell = 0,
    LinkCell = 1,
    LinkListCell = 2,
    ListItemCell = 3,
    TitleValueCell = 4,
    SliderCell = 5,
    SwitchCell = 6,
    StaticTextCell = 7,
    EditTextCell = 8,
    ButtonCell = 13,
};
std::optional<CellType> cellTypeNamed(std::string_view);

// "PSSpecifier": one row of a settings page. Its properties are the row
// description's keys ("key", "default", "defaults", "PostNotification",
// "id", "footerText", "min", "max", "cellClass", ...); the name is the row's
// title; the target is the page that stores the row's value, through the
// setter and getter selectors when the row names them ("set", "get") and
// through the page's setPreferenceValue:specifier: and
// readPreferenceValue: otherwise. A list row carries its choices
// (values and titles, the same length).
class Specifier final : public platform::Object {
public:
    static platform::Class* staticClass();
    static platform::Ref<Specifier> create(std::string name, CellType);

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // The "id" property, else the name.
    std::string identifier() const;
    CellType cellType() const { return m_cellType; }

    platform::Id propertyForKey(std::string_view key) const { return m_properties->objectForKey(key); }
    void setProperty(const std::string& key, platform::Id value) { m_properties->setObject(key, std::move(value)); }
    std::string stringProperty(std::string_view key) const;
    const platform::Ref<platform::Dictionary>& properties() const { return m_properties; }

    platform::Id target() const { return m_target.get(); }
    void setTarget(const platform::Id& target) { m_target = platform::WeakReference<platform::Object>(target.get()); }
    const std::string& setter() const { return m_setter; }
    void setSetter(std::string selector) { m_setter = std::move(selector); }
    const std::string& getter() const { return m_getter; }
    void setGetter(std::string selector) { m_getter = std::move(selector); }
    platform::Class* detailControllerClass() const { return m_detail; }
    void setDetailControllerClass(platform::Class* cls) { m_detail = cls; }
    // A button row's action on its target.
    const std::string& action() const { return m_action; }
    void setAction(std::string action) { m_action = std::move(action); }

    // The folder of the bundle whose page the row opens (an entry of the
    // Settings app's own list), else empty: the page that shows the row.
    const std::string& bundlePath() const { return m_bundlePath; }
    void setBundlePath(std::string path) { m_bundlePath = std::move(path); }

    const platform::Ref<platform::Array>& values() const { return m_values; }
    const platform::Ref<platform::Array>& titles() const { return m_titles; }
    // Without titles, the values stand as their own titles.
    void setValuesAndTitles(platform::Ref<platform::Array> values, platform::Ref<platform::Array> titles);
    // The title shown for a value: its title when the value is one of the
    // choices, else nothing.
    std::string titleForValue(const platform::Id&) const;

private:
    friend class platform::Construction;
    Specifier(std::string name, CellType);

    std::string m_name;
    CellType m_cellType;
    platform::Ref<platform::Dictionary> m_properties;
    platform::WeakReference<platform::Object> m_target;
    std::string m_setter;
    std::string m_getter;
    platform::Class* m_detail = nullptr;
    std::string m_action;
    std::string m_bundlePath;
    platform::Ref<platform::Array> m_values;
    platform::Ref<platform::Array> m_titles;
};

// Whether two preference values are the same value (numbers by value,
// strings by text), as a list page compares a stored value with its
// choices.
bool sameValue(const platform::Id&, const platform::Id&);

}
