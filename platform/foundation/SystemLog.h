#pragma once

#include <string_view>

namespace platform {

// The device's system log: lines are appended to "/var/log/syslog" in the
// device root (never to standard output). The folder is made when missing.
namespace SystemLog {
constexpr const char* path = "/var/log/syslog";
void log(std::string_view line);
}

}
