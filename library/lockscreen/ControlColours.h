#pragma once

#include "platform/runtime/Object.h"

// The lock screen's colour update: the colours resolved from the current
// artwork (through the cache) or the user's fixed ones, then applied to the
// status bar, the grabbers, the media controls and the date view of a
// lock-screen view. The caller runs it inside a 0.2-second animation.
namespace tessaline::lockscreen {

void applyControlColours(const platform::Id& lockScreenView, bool useFixedColours);

// pCol from "LSPrimaryCol" (white without it), sCol from "LSSecondaryCol"
// (pCol without it), sCol at alpha 0.5 when the two are equal as colours or
// as texts. A value that is not a text counts as absent.
void applyFixedColours();

}
