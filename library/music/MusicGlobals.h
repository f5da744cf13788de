#pragma once

#include "library/core/Export.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

// The Music app's shared globals, exported under their own names for the
// simulator and for outside code. They hold strong references and release
// the old object on assignment; touched only on the main thread.
// musicCurrentArtwork is the themed cover's (library/themes/ContainerView.h).
TESSALINE_EXPORTED_BEGIN
extern "C" {
// The themed cover the host receives as its content view, its artwork layer,
// and the full-screen backdrop behind the playback controls.
extern platform::Ref<platform::View> musicTLContainerView;
extern platform::Ref<platform::ImageView> musicTLArtworkView;
extern platform::Ref<platform::ImageView> musicBlurredBGView;
// The Music theme the current cover was built with.
extern platform::Id oldThemeName;
// Primary, secondary and controls-background colours.
extern platform::Ref<platform::Color> musicPCol;
extern platform::Ref<platform::Color> musicSCol;
extern platform::Ref<platform::Color> musicBCol;
// True once the host's colours are back and nothing was recoloured since.
extern bool musicColoursReset;
// While the track list (or the info button's actions) is up.
extern bool flipsideActive;
// The progress slider's track images pass to the host only while true.
extern bool canUpdateSlider;
extern platform::Ref<platform::View> navBar;
// The slider backdrops and the progress thumb's mark.
extern platform::Ref<platform::View> progressBGView;
extern platform::Ref<platform::View> volumeBGView;
extern platform::Ref<platform::View> scrubThumbView;
// The volume slider's thumb and end images as the host first had them:
// what every reset puts back and every recolouring starts from.
extern platform::Ref<platform::Image> volSliderBaseImage;
extern platform::Ref<platform::Image> volMinImg;
extern platform::Ref<platform::Image> volMaxImg;
}
TESSALINE_EXPORTED_END
