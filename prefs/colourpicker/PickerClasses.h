#pragma once

#include "platform/runtime/Object.h"
#include "platform/ui/GestureRecognizer.h"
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

// A colour's HSV values; zeros for one that has none.
HRHSVColor hsvOf(const platform::Id& colour);

// What a drag on the map or the slider does at a pan's step. On the device the
// touch is gone by the time a pan ends: its end only puts the cursor back to
// rest, and it picks nothing.
enum class PanStep { Ignored, Touching, Ending };
inline PanStep panStep(const platform::GestureRecognizer& pan)
{
    using State = platform::GestureRecognizer::State;
    if (pan.state() == State::Changed)
        return PanStep::Touching;
    if (pan.state() == State::Ended || pan.state() == State::Cancelled)
        return PanStep::Ending;
    return PanStep::Ignored;
}

}
