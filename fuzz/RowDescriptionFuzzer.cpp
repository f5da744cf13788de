// A settings page's row description file as the settings framework takes it:
// read into rows, then shown as a page, a cell made for every row (of the
// class the row names, given its stored or default value). Any bytes give a
// page or none, never a crash or undefined behaviour, and every row the file
// describes is on the page.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "hosts/settings/ListController.h"
#include "hosts/settings/RowDescription.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Message.h"

#include <cstdlib>

using namespace platform;

namespace {

// Laying the page out measures its footers, which loads the fonts; they are
// let go at exit so that a leak check sees none.
[[maybe_unused]] const int fontsReleasedAtExit = std::atexit([] { Renderer::releaseResources(); });

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without a target the rows read and store their values through the
    // preferences file their "defaults" name (none exists here), so no
    // selector the file names is sent.
    auto description = settings::RowDescription::parse(data, size, Id());
    if (!description)
        return 0;
    FUZZ_CHECK(description->rows.size() <= settings::RowDescription::maximumItems);
    for (auto& row : description->rows) {
        if (row->values()) {
            FUZZ_CHECK(row->titles()->count() == row->values()->count());
            for (auto& value : row->values()->items())
                (void)row->titleForValue(value);
        }
        (void)row->identifier();
    }

    auto page = cast<settings::ListController>(send<Id>(send<Id>(settings::ListController::staticClass(), "alloc"), "init"));
    FUZZ_CHECK(page);
    page->setCachedSpecifiers(description->rows);
    page->reloadTable();
    size_t shown = 0, groups = 0;
    for (auto& section : page->table()->cells())
        shown += section.size();
    for (auto& row : description->rows)
        groups += row->cellType() == settings::GroupCell;
    FUZZ_CHECK(shown + groups == description->rows.size());
    return 0;
}
