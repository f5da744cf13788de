#include "platform/runtime/Selector.h"

#include <array>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

namespace platform {

namespace {

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

struct SelectorTable {
    std::shared_mutex lock;
    // Nodes never move, so the address of a name is its selector.
    std::unordered_set<std::string, TextHash, std::equal_to<>> names;
};

SelectorTable& table()
{
    // Leaked: selectors outlive every static that holds one.
    static SelectorTable* instance = new SelectorTable;
    return *instance;
}

// The selectors of recent names, per thread, by where the name's text lies:
// most names are literals at call sites, so the same text comes again from the
// same place. The text is compared too, since a place may hold another name
// later.
struct RememberedName {
    const char* text = nullptr;
    SEL selector = nullptr;
};
constexpr size_t rememberedNames = 512;
thread_local std::array<RememberedName, rememberedNames> names;

RememberedName& nameSlot(std::string_view name)
{
    auto place = reinterpret_cast<uintptr_t>(name.data());
    return names[((place >> 3) ^ (place >> 12) ^ name.size()) % rememberedNames];
}

SEL lookUpInTable(std::string_view name)
{
    auto& selectors = table();
    std::shared_lock guard(selectors.lock);
    auto found = selectors.names.find(name);
    return found == selectors.names.end() ? nullptr : &*found;
}

}

SEL sel_lookUp(std::string_view name)
{
    RememberedName& remembered = nameSlot(name);
    if (remembered.text == name.data() && remembered.selector && *remembered.selector == name)
        return remembered.selector;
    SEL selector = lookUpInTable(name);
    if (selector)
        remembered = { name.data(), selector };
    return selector;
}

SEL sel_registerName(std::string_view name)
{
    if (SEL existing = sel_lookUp(name))
        return existing;
    auto& selectors = table();
    std::unique_lock guard(selectors.lock);
    return &*selectors.names.emplace(name).first;
}

}
