#pragma once

#include "platform/foundation/Geometry.h"

// Where the lock screen puts its parts on the three screens the device
// family has (320 × 568 and 320 × 480 phones, 768 × 1024 pads), in the
// lock-screen view's coordinates. One place, so that the host's layout and
// its tests agree.
namespace springboard::Metrics {

struct LockScreen {
    platform::Rect dateView;
    double timeFontSize;
    double dateFontSize;
    double timeHeight;
    // The media controls: their frame's origin comes from _mediaControlsY.
    double mediaControlsY;
    platform::Size mediaControls;
    platform::Rect slideToUnlock;
    platform::Rect topGrabber;
    platform::Rect bottomGrabber;
    platform::Rect cameraGrabber;
    platform::Rect notifications;
};

LockScreen lockScreen(platform::Size screen);

// The now-playing plug-in's artwork, in the plug-in view's coordinates (the
// screen's).
platform::Rect pluginArtwork(platform::Size screen);

}
