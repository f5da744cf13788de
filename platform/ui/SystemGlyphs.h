#pragma once

#include "platform/graphics/Image.h"

namespace platform {

// The platform's own line glyphs, drawn once per scale as template images
// (drawn in the tint colour of the view that shows them): the navigation
// bar's back chevron, a table row's disclosure chevron and its checkmark.
namespace SystemGlyphs {
Ref<Image> backChevron(double scale);       // 13 × 21 points
Ref<Image> disclosureChevron(double scale); // 8 × 13 points
Ref<Image> checkmark(double scale);         // 14 × 11 points
}

}
