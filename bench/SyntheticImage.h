#pragma once

#include "platform/graphics/Bitmap.h"

#include <memory>

// The benchmarks' input, made the same way by bench/peers/kernels.py: an
// opaque W × H RGBA image with red = x·255/W, green = y·255/H,
// blue = (x + y)·255/(W + H), each plus noise uniform in −16..16 (clamped)
// from a fixed seed.
std::shared_ptr<platform::Bitmap> syntheticImage(uint32_t width, uint32_t height);
