/*
 * Installs a hook table, finding each row's class by name just before its install function runs.
 */
#include "library/core/HookTable.h"

namespace tessaline::core {

size_t installHookRows(const std::vector<HookRow>& rows)
{
    size_t installed = 0;
    for (auto& row : rows) {
        platform::Class* cls = platform::objc_getClass(row.className);
        if (cls && row.classSide)
            cls = platform::object_getClass(platform::Id::retain(cls));
        // A class not found arrives here as null.
        if (row.install(cls))
            ++installed;
    }
    return installed;
}

}
