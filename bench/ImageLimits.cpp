// Images at the limits of their uses: the lock screen's cover built from a
// theme whose four images are as large as theme images may be, and a track
// change to artwork as large as artwork may be, in the forms that cost most
// to decode; and the files that must be refused before anything is
// allocated. Each case reports its peak memory (bench/PeakMemory.h) as
// peak_bytes; a track change's is that of the cover and the track change
// together, what the lock screen holds at once.
#include "BenchDevice.h"
#include "CraftedImageFiles.h"
#include "PeakMemory.h"
#include "SyntheticImage.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/View.h"

#include <benchmark/benchmark.h>
#include <spng.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> jpegOf(const Bitmap& bitmap, int subsampling, int flags)
{
    tjhandle handle = tjInitCompress();
    unsigned char* output = nullptr;
    unsigned long size = 0;
    int status = tjCompress2(handle, bitmap.data(), int(bitmap.width()), int(bitmap.stride()), int(bitmap.height()), TJPF_RGBA, &output, &size,
        subsampling, 92, flags);
    tjDestroy(handle);
    std::vector<uint8_t> bytes;
    if (status == 0)
        bytes.assign(output, output + size);
    tjFree(output);
    return bytes;
}

// 16 bits per channel, RGB: the PNG form that decodes slowest per pixel.
std::vector<uint8_t> sixteenBitPngOf(const Bitmap& bitmap)
{
    std::vector<uint8_t> samples(size_t(bitmap.width()) * bitmap.height() * 6);
    for (size_t i = 0, o = 0; i < bitmap.byteCount(); i += 4, o += 6) {
        for (size_t c = 0; c < 3; ++c) {
            samples[o + 2 * c] = bitmap.data()[i + c];
            samples[o + 2 * c + 1] = uint8_t(i >> 3);
        }
    }
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1);
    spng_ihdr header {};
    header.width = bitmap.width();
    header.height = bitmap.height();
    header.bit_depth = 16;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_ihdr(ctx, &header);
    int status = spng_encode_image(ctx, samples.data(), samples.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t length = 0;
    int error = 0;
    auto* png = static_cast<uint8_t*>(spng_get_png_buffer(ctx, &length, &error));
    spng_ctx_free(ctx);
    std::vector<uint8_t> bytes;
    if (status == 0 && png && !error)
        bytes.assign(png, png + length);
    std::free(png);
    return bytes;
}

// The limits' own shapes: artwork square, theme images a pad's screen.
constexpr uint32_t artworkSide = 3072;
constexpr uint32_t themeImageWidth = 1536;
constexpr uint32_t themeImageHeight = 2048;
static_assert(uint64_t(artworkSide) * artworkSide == ImageCodec::artworkLimit.pixels);
static_assert(uint64_t(themeImageWidth) * themeImageHeight == ImageCodec::themeImageLimit.pixels);

enum ArtworkForm {
    ProgressiveJpeg444,
    BaselineJpeg420,
    SixteenBitPng,
};

const std::vector<uint8_t>& artworkAtTheLimit(ArtworkForm form)
{
    static auto bitmap = syntheticImage(artworkSide, artworkSide);
    static std::vector<uint8_t> forms[3];
    auto& bytes = forms[form];
    if (bytes.empty()) {
        bytes = form == ProgressiveJpeg444 ? jpegOf(*bitmap, TJSAMP_444, TJFLAG_PROGRESSIVE)
            : form == BaselineJpeg420      ? jpegOf(*bitmap, TJSAMP_420, 0)
                                           : sixteenBitPngOf(*bitmap);
    }
    return bytes;
}

// A device root with the theme "Limits": the demo theme Tilt's metrics, and
// its four images each at the theme-image limit. Removed at exit.
struct TemporaryRoot {
    fs::path path;
    ~TemporaryRoot()
    {
        std::error_code ignored;
        if (!path.empty())
            fs::remove_all(path, ignored);
    }
};

const fs::path& deviceRootWithTheme()
{
    static TemporaryRoot root { [] {
        char folder[] = "/tmp/tessaline-bench-limits-XXXXXX";
        fs::path made = mkdtemp(folder) ? fs::path(folder) : fs::path();
        fs::path family = made / "Library/Application Support/Tessaline/Themes/Limits/iPhone";
        fs::create_directories(family);
        std::ofstream(family / "Metrics.plist") << "<plist version=\"1.0\"><dict>"
                                                   "<key>ArtworkOriginX</key><integer>-115</integer><key>ArtworkOriginY</key><integer>-160</integer>"
                                                   "<key>ArtworkSizeX</key><integer>230</integer><key>ArtworkSizeY</key><integer>230</integer>"
                                                   "<key>BackOriginX</key><integer>-150</integer><key>BackOriginY</key><integer>-190</integer>"
                                                   "<key>BackSizeX</key><integer>300</integer><key>BackSizeY</key><integer>300</integer>"
                                                   "<key>OverlayOriginX</key><integer>-115</integer><key>OverlayOriginY</key><integer>-160</integer>"
                                                   "<key>OverlaySizeX</key><integer>230</integer><key>OverlaySizeY</key><integer>230</integer>"
                                                   "</dict></plist>";
        auto png = ImageCodec::encodePNG(*Image::withBitmap(syntheticImage(themeImageWidth, themeImageHeight), 1)).value_or(std::vector<uint8_t>());
        for (const char* name : { "Mask.png", "Background.png", "Overlay.png", "Default.png" })
            std::ofstream(family / name, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return made;
    }() };
    return root.path;
}

// The themed cover as `tessaline-sim cover` builds it: made from the theme's
// files over a backdrop the screen's size.
struct Cover {
    Ref<View> backdrop;
    Id view;
};

std::optional<Cover> buildCover()
{
    Class* coverClass = objc_getClass("TLLockScreenView");
    if (!coverClass)
        return std::nullopt;
    Rect bounds { 0, 0, 320, 568 };
    Cover cover { View::create(bounds), send<Id>(send<Id>(coverClass, "alloc"), "initWithFrame:andThemeName:andPreferences:", bounds, String::make("Limits"), Id()) };
    auto coverView = cast<View>(cover.view);
    if (!coverView)
        return std::nullopt;
    cover.backdrop->addSubview(coverView);
    return cover;
}

bool render(const Cover& cover)
{
    auto picture = Renderer::render(*cover.backdrop);
    benchmark::DoNotOptimize(picture);
    return picture != nullptr;
}

// One track change: the artwork decoded, handed to the cover, the run loop
// run past the cross-dissolve, the screen rendered.
bool changeTrack(const Cover& cover, const std::vector<uint8_t>& artworkBytes)
{
    auto artwork = ImageCodec::decode(artworkBytes.data(), artworkBytes.size()).valueOr(nullptr);
    if (!artwork)
        return false;
    send(cover.view, "updateWithImage:", artwork);
    RunLoop::main().runFor(0.5);
    return render(cover);
}

// The theme's own device root for one benchmark: the others that run after it
// in the process find the bench device as they left it.
class LimitsThemeInUse {
public:
    LimitsThemeInUse()
    {
        DevicePath::setRoot(deviceRootWithTheme());
        DeviceDescription::setOverrides({ "iPhone6,1", DeviceDescription::Idiom::Phone, {}, 320, 568, 2 });
    }
    ~LimitsThemeInUse()
    {
        DevicePath::setRoot(m_previousRoot);
        BenchDevice::shared().setScale(2);
    }
    LimitsThemeInUse(const LimitsThemeInUse&) = delete;
    LimitsThemeInUse& operator=(const LimitsThemeInUse&) = delete;

private:
    std::filesystem::path m_previousRoot = (BenchDevice::shared(), DevicePath::root());
};

// The cover made and shown with the theme's placeholder.
void BM_CoverAtTheImageLimits(benchmark::State& state)
{
    LimitsThemeInUse theme;
    auto buildAndRender = [] {
        auto cover = buildCover();
        return cover && render(*cover);
    };
    for (auto _ : state) {
        if (!buildAndRender())
            state.SkipWithError("the cover was not built");
    }
    state.counters["peak_bytes"] = peakBytes([&] { buildAndRender(); });
}
BENCHMARK(BM_CoverAtTheImageLimits)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TrackChangeAtTheImageLimits(benchmark::State& state)
{
    auto form = ArtworkForm(state.range(0));
    const auto& artwork = artworkAtTheLimit(form);
    LimitsThemeInUse theme;
    auto cover = buildCover();
    if (!cover) {
        state.SkipWithError("the cover was not built");
        return;
    }
    for (auto _ : state) {
        if (!changeTrack(*cover, artwork))
            state.SkipWithError("the track change failed");
    }
    state.SetLabel(form == ProgressiveJpeg444 ? "progressive 4:4:4 JPEG" : form == BaselineJpeg420 ? "baseline 4:2:0 JPEG" : "16-bit PNG");
    state.counters["peak_bytes"] = peakBytes([&] {
        auto fresh = buildCover();
        if (fresh)
            changeTrack(*fresh, artwork);
    });
}
BENCHMARK(BM_TrackChangeAtTheImageLimits)->Arg(ProgressiveJpeg444)->Arg(BaselineJpeg420)->Arg(SixteenBitPng)->Unit(benchmark::kMillisecond)->Iterations(3);

// Files whose header claims what the data cannot hold, or more than the use
// allows: each is refused from its header and its length alone.
void BM_RefusedBeforeAllocating(benchmark::State& state)
{
    auto png = testing_support::greyPNG(64, 64);
    auto jpeg = ImageCodec::encodeJPEG(*Image::withBitmap(syntheticImage(64, 64), 1), 0.9).value_or(std::vector<uint8_t>());
    uint32_t limit = artworkSide;
    std::vector<uint8_t> bytes;
    switch (state.range(0)) {
    case 0:
        // The 634-byte JPEG of the report, at the largest size artwork may be.
        bytes = testing_support::claimingJPEGSize(jpeg, uint16_t(limit), uint16_t(limit));
        bytes.resize(std::min<size_t>(bytes.size(), 634));
        state.SetLabel("cut JPEG claiming the artwork limit");
        break;
    case 1:
        bytes = testing_support::claimingPNGSize(png, limit, limit);
        state.SetLabel("PNG claiming the artwork limit");
        break;
    default:
        bytes = testing_support::claimingPNGSize(png, 8192, 8192);
        state.SetLabel("PNG of 8192 x 8192");
        break;
    }
    for (auto _ : state) {
        auto result = ImageCodec::decode(bytes.data(), bytes.size());
        if (result)
            state.SkipWithError("the file was decoded");
        benchmark::DoNotOptimize(result);
    }
    state.counters["peak_bytes"] = peakBytes([&] { benchmark::DoNotOptimize(ImageCodec::decode(bytes.data(), bytes.size())); });
}
BENCHMARK(BM_RefusedBeforeAllocating)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}
