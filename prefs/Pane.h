#pragma once

#include "prefs/PaneInterface.h"
#include "platform/graphics/Color.h"
#include "platform/runtime/Class.h"

#include <string>

// What the pane's files share: its globals, its tint, the framework classes
// it builds on (looked up by name: the Settings app has loaded its framework
// before it loads the pane), and its resource folder.
#pragma GCC visibility push(default)
extern "C" {
extern bool iPad;
extern platform::Ref<platform::Color> defaultBarTint;
extern const double kHRColorInfoViewLabelHeight;
extern const double kHRColorInfoViewCornerRadius;
}
std::string machineName();
// Fills the record from the colour's hue, saturation and brightness; a
// colour that has none leaves it as it was. Alpha is not kept.
void HSVColorFromUIColor(const platform::Ref<platform::Color>&, tessaline::prefs::HRHSVColor*);
#pragma GCC visibility pop

namespace tessaline::prefs {

constexpr const char* bundleFolder = "/Library/PreferenceBundles/TessalinePrefs.bundle";
constexpr const char* versionString = "1.3.4";

// Red 52, green 170, blue 220.
platform::Ref<platform::Color> paneTint();
platform::Class* frameworkClass(const char* name);
// A text as the framework's messages take it, a string object.
platform::Id text(const std::string&);

// Each part of the pane defines its classes when the bundle loads, in this
// order (base classes first).
void defineListControllers();
void defineOptionPages();
void defineSliderCell();
void defineColourPage();

}
