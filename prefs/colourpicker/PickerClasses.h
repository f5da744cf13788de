#pragma once

#include "platform/runtime/Object.h"
#include "prefs/PaneInterface.h"

// The colour picker's classes, defined when the pane loads, each in its own
// file; a class is defined after the classes it makes.
namespace tessaline::prefs::picker {

void defineColorCursor();
void defineBrightnessCursor();
void defineColorMapView();
void defineBrightnessSlider();
void defineColorInfoView();
void defineColorPickerView();

// What a view's alignment rectangle leaves out of its frame.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

// A colour's HSV values; zeros for one that has none.
HRHSVColor hsvOf(const platform::Id& colour);

}
