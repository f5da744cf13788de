#include "hosts/settings/ListController.h"
#include "hosts/settings/TableCell.h"

// The framework's classes exist as soon as the framework is loaded, before
// any bundle that subclasses them.
namespace settings {
[[maybe_unused]] static const bool registered = [] {
    ListController::listItemsControllerClass();
    TableCell::sliderCellClass();
    return true;
}();
}
