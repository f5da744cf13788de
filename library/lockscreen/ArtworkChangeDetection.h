#pragma once

#include "platform/foundation/Data.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <vector>

// The lock screen's change test: a new artwork is no change when its JPEG
// encoding at quality 0.01 equals that of `currentArtwork`. A nil image, or
// one without pixels, has no encoding and never compares equal.
//
// Encodings are kept by image identity for the artwork now current and the
// one last compared, so that an artwork is encoded once: when it arrives,
// and never again while it stays current. Identities are never reused, so
// whatever makes an image current (the track's artwork, the placeholder,
// Convergence's path, outside code setting the global) cannot be mistaken
// for an image whose encoding is kept: that image is encoded when first
// compared.
namespace tessaline::lockscreen {

bool encodesLikeCurrentArtwork(const platform::Ref<platform::Image>& candidate);

// The same artwork data again (the media server sends it on every play,
// pause and seek) decodes to the same pixels, so it encodes alike: no change,
// known without decoding or encoding anything. The data an artwork was
// decoded from is kept beside it (the information's own data object, which
// nothing changes, so it is held rather than copied); it answers while that
// artwork is current.
void rememberArtworkData(const platform::Ref<platform::Image>& artwork, platform::Ref<platform::Data> data);
bool isCurrentArtworksData(const std::vector<uint8_t>& data);

}
