/*
 * Holds the state that the Music screen's hook functions share. References start null and the
 * colours count as not yet reset, so the first artwork that arrives with both switches off still
 * triggers one reset.
 */
#include "library/music/MusicGlobals.h"

platform::Ref<platform::View> musicTLContainerView;
platform::Ref<platform::ImageView> musicTLArtworkView;
platform::Ref<platform::ImageView> musicBlurredBGView;
platform::Id oldThemeName;
platform::Ref<platform::Color> musicPCol;
platform::Ref<platform::Color> musicSCol;
platform::Ref<platform::Color> musicBCol;
bool musicColoursReset = false;
bool flipsideActive = false;
bool canUpdateSlider = true;
platform::Ref<platform::View> navBar;
platform::Ref<platform::View> progressBGView;
platform::Ref<platform::View> volumeBGView;
platform::Ref<platform::View> scrubThumbView;
platform::Ref<platform::Image> volSliderBaseImage;
platform::Ref<platform::Image> volMinImg;
platform::Ref<platform::Image> volMaxImg;
