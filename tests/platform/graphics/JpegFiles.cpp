/*
 * Encodes a bitmap with TurboJPEG in a chosen sampling and coding form, and finds where the scans
 * of a file begin, so that tests can cut or damage it at known places.
 */
#include "JpegFiles.h"

#include <turbojpeg.h>

#include <stdexcept>

namespace testing_support {

const char* jpegKindName(JpegKind kind)
{
    switch (kind) {
    case JpegKind::Baseline420: return "baseline 4:2:0";
    case JpegKind::Baseline444: return "baseline 4:4:4";
    case JpegKind::Greyscale: return "greyscale";
    case JpegKind::Progressive420: return "progressive 4:2:0";
    }
    return "?";
}

std::vector<uint8_t> jpegFile(const platform::Bitmap& bitmap, JpegKind kind, int quality)
{
    int subsampling = kind == JpegKind::Baseline444 ? TJSAMP_444 : kind == JpegKind::Greyscale ? TJSAMP_GRAY : TJSAMP_420;
    int flags = kind == JpegKind::Progressive420 ? TJFLAG_PROGRESSIVE : 0;
    tjhandle handle = tjInitCompress();
    unsigned char* output = nullptr;
    unsigned long size = 0;
    // With a null output pointer and no TJFLAG_NOREALLOC, TurboJPEG allocates the buffer and sets
    // size to the bytes written. The buffer is therefore released with tjFree, after the copy.
    int status = tjCompress2(handle, bitmap.data(), int(bitmap.width()), int(bitmap.stride()), int(bitmap.height()), TJPF_RGBA, &output, &size,
        subsampling, quality, flags);
    tjDestroy(handle);
    if (status != 0)
        throw std::runtime_error("TurboJPEG did not encode the bitmap");
    std::vector<uint8_t> bytes(output, output + size);
    tjFree(output);
    return bytes;
}

std::vector<size_t> startOfScanOffsets(const std::vector<uint8_t>& jpeg)
{
    // Entropy-coded data never holds 0xff 0xda: its 0xff bytes are followed
    // by 0 or a restart marker.
    std::vector<size_t> offsets;
    // Comparing i + 1 keeps an empty vector from wrapping size() - 1 to a huge bound.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xda)
            offsets.push_back(i);
    }
    return offsets;
}

}
