/*
 * Keeps at most one discarded pixel buffer, under a mutex, for a later request of exactly the same
 * byte count.
 */
#include "platform/graphics/SparePixels.h"

#include <mutex>

namespace platform::SparePixels {

namespace {

struct Spare {
    std::mutex lock;
    std::unique_ptr<uint8_t[]> pixels;
    size_t bytes = 0;
};

Spare& spare()
{
    // Never destroyed: bitmaps freed at exit still give their buffers back.
    static Spare* kept = new Spare;
    return *kept;
}

}

void giveBack(std::unique_ptr<uint8_t[]> pixels, size_t bytes)
{
    if (!pixels || bytes < smallestKept)
        return;
    // Declared before the guard, so the displaced buffer is freed only after the unlock.
    std::unique_ptr<uint8_t[]> replaced;
    Spare& kept = spare();
    std::lock_guard guard(kept.lock);
    replaced = std::move(kept.pixels);
    kept.pixels = std::move(pixels);
    kept.bytes = bytes;
}

std::unique_ptr<uint8_t[]> take(size_t bytes)
{
    Spare& kept = spare();
    std::lock_guard guard(kept.lock);
    // A larger buffer is refused too and stays kept; one handed out still holds its old bytes.
    if (!kept.pixels || kept.bytes != bytes)
        return nullptr;
    kept.bytes = 0;
    return std::move(kept.pixels);
}

}
