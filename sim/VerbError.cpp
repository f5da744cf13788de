/*
 * Words the failure for an output that could not be written.
 */
#include "sim/VerbError.h"

namespace sim {

VerbError VerbError::unwritten(const std::string& path, const std::string& reason)
{
    return failure("cannot write '" + path + "': " + reason);
}

}
