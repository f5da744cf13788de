#include "library/imaging/EffectCompositing.h"

#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

using namespace platform;

namespace tessaline::imaging {

namespace {

// a × b / 255, rounded, as the drawing rounds it.
inline unsigned multiply(unsigned a, unsigned b)
{
    unsigned t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// The same for the four channels of a pixel at once, two to a 16-bit lane
// pair: each product stays below 2^16, so no lane carries into the next.
// The arithmetic is per byte, so the byte order of the word plays no part.
inline uint32_t multiplyChannels(uint32_t pixel, unsigned factor)
{
    uint32_t evens = (pixel & 0x00ff00ffu) * factor + 0x00800080u;
    evens = ((evens + ((evens >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t odds = ((pixel >> 8) & 0x00ff00ffu) * factor + 0x00800080u;
    odds = ((odds + ((odds >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    return evens | (odds << 8);
}

inline uint32_t load(const uint8_t* pixel)
{
    uint32_t word;
    std::memcpy(&word, pixel, 4);
    return word;
}

inline void store(uint8_t* pixel, uint32_t word)
{
    std::memcpy(pixel, &word, 4);
}

// Source over destination, premultiplied: no channel can pass 255, since
// each colour byte of the source is at most its alpha.
inline uint32_t sourceOver(uint32_t source, unsigned sourceAlpha, uint32_t destination)
{
    return source + multiplyChannels(destination, 255 - sourceAlpha);
}

std::array<uint8_t, 4> premultipliedBytes(const Color& colour)
{
    double red = 0, green = 0, blue = 0, alpha = 0;
    colour.getRGBA(red, green, blue, alpha);
    auto unit = [](double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); };
    double a = unit(alpha);
    auto byte = [&](double value) { return uint8_t(std::lround(unit(value) * a * 255)); };
    return { byte(red), byte(green), byte(blue), uint8_t(std::lround(a * 255)) };
}

template<bool hasEffect, bool hasMask, bool hasTint>
void composePixels(uint8_t* out, const EffectComposition& layers, size_t pixelCount)
{
    const uint8_t* effect = hasEffect ? layers.effect->data() : nullptr;
    const uint8_t* mask = hasMask ? layers.mask->data() : nullptr;
    std::array<uint8_t, 4> tintBytes {};
    if constexpr (hasTint)
        tintBytes = premultipliedBytes(*layers.tint);
    uint32_t tint = load(tintBytes.data());
    for (size_t i = 0; i < pixelCount; ++i, out += 4) {
        uint32_t pixel = load(out);
        if constexpr (hasEffect) {
            const uint8_t* e = effect + i * 4;
            unsigned alpha = e[3];
            // Blurred artwork is opaque almost everywhere: then the layer
            // simply replaces what is under it.
            uint32_t layer = load(e);
            if (alpha != 255) {
                uint8_t clamped[4] = { std::min(e[0], e[3]), std::min(e[1], e[3]), std::min(e[2], e[3]), e[3] };
                layer = sourceOver(load(clamped), alpha, pixel);
            }
            if constexpr (hasMask) {
                unsigned coverage = mask[i * 4 + 3];
                uint8_t drawn[4], under[4], blended[4];
                store(drawn, layer);
                store(under, pixel);
                blended[3] = uint8_t(std::min(255u, multiply(drawn[3], coverage) + multiply(under[3], 255 - coverage)));
                for (int c = 0; c < 3; ++c)
                    blended[c] = uint8_t(std::min<unsigned>(blended[3], multiply(drawn[c], coverage) + multiply(under[c], 255 - coverage)));
                layer = load(blended);
            }
            pixel = layer;
        }
        if constexpr (hasTint)
            pixel = sourceOver(tint, tintBytes[3], pixel);
        store(out, pixel);
    }
}

// A loop of its own for each set of layers, so that none pays for a layer it
// does not have.
template<bool hasEffect, bool hasMask>
void composeWithTint(uint8_t* out, const EffectComposition& layers, size_t pixelCount)
{
    if (layers.tint)
        composePixels<hasEffect, hasMask, true>(out, layers, pixelCount);
    else
        composePixels<hasEffect, hasMask, false>(out, layers, pixelCount);
}

}

std::shared_ptr<const Bitmap> drawnStretched(const Image& image, Size points, double scale)
{
    const auto& own = image.bitmap();
    if (own && image.scale() == scale && image.size() == points && points.width * scale == own->width() && points.height * scale == own->height())
        return own;
    auto context = BitmapContext::create(points, false, scale);
    if (!context)
        return nullptr;
    context->drawImage(image, Rect({ 0, 0 }, points));
    auto drawn = context->makeImage();
    return drawn ? drawn->bitmap() : nullptr;
}

std::shared_ptr<Bitmap> compose(const EffectComposition& layers)
{
    const Bitmap& receiver = *layers.receiver;
    auto result = Bitmap::allocate(receiver.width(), receiver.height());
    if (!result)
        return nullptr;
    std::memcpy(result->data(), receiver.data(), receiver.byteCount());
    size_t pixels = size_t(receiver.width()) * receiver.height();
    if (!layers.effect)
        composeWithTint<false, false>(result->data(), layers, pixels);
    else if (layers.mask)
        composeWithTint<true, true>(result->data(), layers, pixels);
    else
        composeWithTint<true, false>(result->data(), layers, pixels);
    return result;
}

}
