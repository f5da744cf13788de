#pragma once

#include "platform/graphics/Color.h"

#include <string>

// The settings pane's exported names, as one typed record that the pane
// fills and whoever inspects the pane (the simulator's state dump) looks up
// once, by the record's symbol name, in the loaded bundle.
namespace tessaline::prefs {

// An HSV colour: hue, saturation, brightness, each 0 to 1.
struct HRHSVColor {
    double h = 0;
    double s = 0;
    double v = 0;
};

struct PaneExports {
    const bool* iPad;
    const platform::Ref<platform::Color>* defaultBarTint;
    std::string (*machineName)();
    void (*HSVColorFromUIColor)(const platform::Ref<platform::Color>&, HRHSVColor*);
    const double* kHRColorInfoViewLabelHeight;
    const double* kHRColorInfoViewCornerRadius;
};

constexpr const char* paneExportsSymbol = "TessalinePrefsExports";

}
