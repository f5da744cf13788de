#include "sim/VerbError.h"

#include <cerrno>
#include <cstring>

namespace sim {

VerbError VerbError::unwritten(const std::string& path)
{
    return failure("cannot write '" + path + "': " + (errno != 0 ? std::strerror(errno) : "the picture could not be encoded"));
}

}
