#pragma once

#include <string>

namespace tessaline::prefs {

constexpr const char* tweetText = "I'm using Tessaline (by @wexmoor) to make my music app and lockscreen look awesome!";

// "Tessaline %@ - %@ : %@" with the pane's version, the hardware model and
// the system version, in that order.
std::string supportMailSubject(const std::string& version, const std::string& model, const std::string& systemVersion);

// The footer text with every "$" replaced by the version.
std::string footerWithVersion(const std::string& footer, const std::string& version);

}
