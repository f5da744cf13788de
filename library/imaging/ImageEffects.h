#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <cstdint>

namespace tessaline::imaging {

// UIImage(ImageEffects), the blur and its presets. Every image made here is
// drawn at the device scale, whatever the receiver's scale.

// A radius of at most this is no blur, and a factor within it of 1 no
// saturation change (single-precision machine epsilon).
inline constexpr double effectEpsilon = 1.1920928955078125e-07;

// The side of the box that three passes of a box mean need to stand in for
// a Gaussian of `blurRadius` points at `scale`: always odd.
uint32_t blurBoxSize(double blurRadius, double scale);

// Blurs, saturates and tints. Nil, with one "*** error:" line in the system
// log, when the receiver is under 1 point either way, has no bitmap, or the
// mask has no bitmap. The mask, where given, clips the blurred layer.
platform::Ref<platform::Image> applyBlurWithRadius(const platform::Ref<platform::Image>&, double blurRadius, const platform::Ref<platform::Color>& tintColor,
    double saturationDeltaFactor, const platform::Ref<platform::Image>& maskImage);

platform::Ref<platform::Image> applyLightEffect(const platform::Ref<platform::Image>&);
platform::Ref<platform::Image> applyDarkEffect(const platform::Ref<platform::Image>&);
platform::Ref<platform::Image> applyExtraLightEffect(const platform::Ref<platform::Image>&);
// Tints with the colour at alpha 0.6 and inverts the saturation.
platform::Ref<platform::Image> applyTintEffectWithColor(const platform::Ref<platform::Image>&, const platform::Ref<platform::Color>&);
// Exactly applyLightEffect and applyDarkEffect, in that order: the names are
// the backdrop setting's, not the look of the effect.
platform::Ref<platform::Image> musicDarkBlurredImage(const platform::Ref<platform::Image>&);
platform::Ref<platform::Image> musicLightBlurredImage(const platform::Ref<platform::Image>&);

}
