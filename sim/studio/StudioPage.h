#pragma once

#include <string>

namespace sim::studio {

// The studio's one page: the six pictures, the controls, the check's
// findings. Self-contained (no file or script from elsewhere); it keeps the
// token of its own address for every request it makes.
const std::string& studioPage();

}
