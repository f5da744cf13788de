#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Image.h"

// The hosts' own artwork: transport glyphs, slider parts, grabbers,
// the explicit badge and the stock wallpaper, drawn with cairo at the main
// screen's scale in the platform's white-on-clear style (the host tints or
// masks them where the device does). Each image is made once per process.
namespace hosts::Glyphs {

platform::Ref<platform::Image> play();
platform::Ref<platform::Image> pause();
platform::Ref<platform::Image> previousTrack();
platform::Ref<platform::Image> nextTrack();

// The progress slider: a hairline track and a thin upright thumb.
platform::Ref<platform::Image> scrubberMinimumTrack();
platform::Ref<platform::Image> scrubberMaximumTrack();
platform::Ref<platform::Image> scrubberThumb();

// The volume slider: a rounded track, a white knob and the two speakers.
platform::Ref<platform::Image> volumeMinimumTrack();
platform::Ref<platform::Image> volumeMaximumTrack();
platform::Ref<platform::Image> volumeThumb();
platform::Ref<platform::Image> speakerQuiet();
platform::Ref<platform::Image> speakerLoud();

// Shapes the grabbers show their background view through.
platform::Ref<platform::Image> topGrabber();
platform::Ref<platform::Image> bottomGrabber();
platform::Ref<platform::Image> cameraGrabber();

platform::Ref<platform::Image> explicitBadge();
// The same badge in the grey of the Music app's detail text, for its light
// screen.
platform::Ref<platform::Image> explicitBadgeGrey();

// The Music app's: the bar's back chevron, the scrubber's 23-point thumb
// (a thin red playhead at its left, x 2 to 4), the scrubber's and the volume
// slider's tracks (solid lines as high as the images), the info button, the
// rating's stars (white over the shade; an unrated place a dot) and the shade
// at the foot of the artwork.
platform::Ref<platform::Image> backChevron();
platform::Ref<platform::Image> musicScrubberThumb();
platform::Ref<platform::Image> musicProgressTrack();
platform::Ref<platform::Image> musicVolumeElapsedTrack();
platform::Ref<platform::Image> musicVolumeRemainingTrack();
platform::Ref<platform::Image> infoGlyph();
platform::Ref<platform::Image> filledStar();
platform::Ref<platform::Image> emptyStar();
platform::Ref<platform::Image> vignette();

// The stock wallpaper at a size in points (the screen's), at the screen's scale.
platform::Ref<platform::Image> wallpaper(platform::Size);

}
