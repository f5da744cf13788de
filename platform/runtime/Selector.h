#pragma once

#include <string>
#include <string_view>

namespace platform {

// A selector as the runtime keeps it: one pointer per name for the life of
// the process, as on the device, so finding a method compares pointers
// instead of texts. The pointer names the selector's text.
using SEL = const std::string*;

// The selector of that name, made on first use.
SEL sel_registerName(std::string_view name);
// The selector of that name when one was ever made, else nullptr: a name no
// method was ever given answers nothing, and asking for it does not grow the
// table.
SEL sel_lookUp(std::string_view name);

}
