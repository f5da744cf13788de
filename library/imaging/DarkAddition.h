#pragma once

#include "platform/graphics/Color.h"

namespace tessaline::imaging {

// UIColor(DarkAddition). Luminance is taken straight from the stored
// components (no gamma); alpha plays no part in it. Every threshold is a
// strict comparison. A colour that cannot be read in RGB (a pattern) reads as
// (0, 0, 0, 0).
double luminance(const platform::Color&);

bool pc_isDarkColor(const platform::Ref<platform::Color>&);
bool pc_isBlackOrWhite(const platform::Ref<platform::Color>&);
bool pc_isDistinct(const platform::Ref<platform::Color>&, const platform::Ref<platform::Color>& other);
bool pc_isContrastingColor(const platform::Ref<platform::Color>&, const platform::Ref<platform::Color>& other);
// The receiver itself, whatever the minimum.
platform::Ref<platform::Color> pc_colorWithMinimumSaturation(const platform::Ref<platform::Color>&, double minimumSaturation);

}
