#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The pixel buffer of the last large bitmap freed, kept for the next bitmap
// of the same byte count that will overwrite every pixel (a decoder's). The
// C library maps buffers this large afresh for every allocation and unmaps
// them when freed, so each new one is touched page by page for the first
// time; a track change of artwork at the decoder's limit decodes into such a
// buffer every time. A buffer is kept only once the bitmap that held it is
// gone, so no picture still on screen (the one a cross-fade leaves) is
// written over. At most one is kept. Thread-safe.
namespace platform::SparePixels {

// Buffers of at least this many bytes are kept: 32 MiB, above which the C
// library never reuses freed memory itself.
inline constexpr size_t smallestKept = size_t(32) << 20;

// Keeps `pixels` (of `bytes` bytes) in place of the buffer kept before, when
// it is large enough; otherwise frees it.
void giveBack(std::unique_ptr<uint8_t[]> pixels, size_t bytes);
// The kept buffer, when it has exactly `bytes` bytes (its pixels unset);
// otherwise null.
std::unique_ptr<uint8_t[]> take(size_t bytes);

}
