#pragma once

#include "library/core/DevicePaths.h"

#include <string>

// The package's preferences file, relative to a device root, and the
// notification that says it changed.
inline const std::string preferencesPath = std::string(tessaline::core::preferencesFilePath).substr(1);
inline const std::string changeNotification = tessaline::core::preferencesChangedNotification;
// The line a simulator run prints when the notification is posted.
inline const std::string posted = "posted " + changeNotification;
