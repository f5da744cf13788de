#pragma once

#include <string>

namespace platform {

// The identifier of the process's main bundle ("com.apple.springboard"), which
// a host sets as it starts, before any tweak is loaded.
namespace MainBundle {
std::string identifier();
void setIdentifier(std::string);
}

}
