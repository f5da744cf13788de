#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// A programming error in the use of the runtime: a selector nobody answers, or
// a call whose C++ signature does not match the method's. Raised like the
// device's runtime raises its exceptions, so the failure is loud and names the
// class and selector.
class RuntimeError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}
