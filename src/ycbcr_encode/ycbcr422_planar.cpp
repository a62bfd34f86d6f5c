// RGB and BGR to planar YCbCr 4:2:2: the kernel sets, the drivers and the
// exports (checks in each export's order, nothing written on failure).
#include "common/checks.h"
#include "common/streaming.h"
#include "moxcc.h"
#include "ycbcr_encode/ycbcr422_planar_forms.h"

namespace moxcc::ycbcr_encode {

constexpr KernelSets<Ycbcr422PlanarKernels> kYcbcr422PlanarKernels = {
    .base = {.bgra = base::BgraToYcbcr422PlanarRow,
             .bgr = base::BgrToYcbcr422PlanarRow,
             .rgb = base::RgbToYcbcr422PlanarRow,
             .bgraStreaming = base::BgraToYcbcr422PlanarRow,
             .bgrStreaming = base::BgrToYcbcr422PlanarRow,
             .rgbStreaming = base::RgbToYcbcr422PlanarRow},
    .avx512 = {.bgra = avx512::BgraToYcbcr422PlanarRow,
               .bgr = avx512::BgrToYcbcr422PlanarRow,
               .rgb = avx512::RgbToYcbcr422PlanarRow,
               .bgraStreaming = avx512::BgraToYcbcr422PlanarRowStreaming,
               .bgrStreaming = avx512::BgrToYcbcr422PlanarRowStreaming,
               .rgbStreaming = avx512::RgbToYcbcr422PlanarRowStreaming},
    // The VBMI code path takes the pixels apart by byte permutes.
    .avx512vbmi = Ycbcr422PlanarKernels{.bgra = avx512vbmi::BgraToYcbcr422PlanarRow,
                                        .bgr = avx512vbmi::BgrToYcbcr422PlanarRow,
                                        .rgb = avx512vbmi::RgbToYcbcr422PlanarRow,
                                        .bgraStreaming = avx512vbmi::BgraToYcbcr422PlanarRowStreaming,
                                        .bgrStreaming = avx512vbmi::BgrToYcbcr422PlanarRowStreaming,
                                        .rgbStreaming = avx512vbmi::RgbToYcbcr422PlanarRowStreaming},
};

namespace {
// Destinations far larger than the caches are streamed (the same bytes): Y,
// Cb and Cr of 4:2:2, two bytes a pixel.
void Rows(Ycbcr422PlanarRow row, Ycbcr422PlanarRow streaming, const Ycbcr422PlanarImage& img) {
    const bool stream = StreamsDestination(2 * int64_t{img.width} * img.height);
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) {
        (stream ? streaming : row)(s[0], PlanarRow{d[0], d[1], d[2]}, img.width);
    });
    if (stream) StoreFence();
}
}  // namespace

void BGRToYCbCr422_8u_AC4P3R(const Ycbcr422PlanarImage& img, Isa isa) {
    const Ycbcr422PlanarKernels& k = kYcbcr422PlanarKernels.Select(isa);
    Rows(k.bgra, k.bgraStreaming, img);
}
void BGRToYCbCr422_8u_C3P3R(const Ycbcr422PlanarImage& img, Isa isa) {
    const Ycbcr422PlanarKernels& k = kYcbcr422PlanarKernels.Select(isa);
    Rows(k.bgr, k.bgrStreaming, img);
}
void RGBToYCbCr422_8u_C3P3R(const Ycbcr422PlanarImage& img, Isa isa) {
    const Ycbcr422PlanarKernels& k = kYcbcr422PlanarKernels.Select(isa);
    Rows(k.rgb, k.rgbStreaming, img);
}

namespace {

// Pointers, then the plane pointers, then width (minimum 2), then height. The
// step array is not among the documented checks; a null one is reported after
// all of them (rather than read), so every documented status stays as it is.
template <void (*Driver)(const Ycbcr422PlanarImage&, Isa)>
Status Convert(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(dst), MinSize(roi, 2, 1), NotNull(dstStep)),
                   [&](Isa isa) {
                       Driver({.src = Interleaved(src, srcStep),
                               .dst = Planar<3>(dst, dstStep),
                               .width = roi.width,
                               .height = roi.height},
                              isa);
                   });
}

}  // namespace
}  // namespace moxcc::ycbcr_encode

using namespace moxcc::ycbcr_encode;

// Pair k -> Y of both pixels, Cb and Cr of the pair's sums: 16-bit floor form
// for the first 16 * floor(w / 16) pixels, exact forms for the rest; an odd
// last pixel -> its exact Y only.
extern "C" MOXCC_API Status moxiBGRToYCbCr422_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                         const int32_t dstStep[3], RoiSize roi) {
    return Convert<BGRToYCbCr422_8u_AC4P3R>(src, srcStep, dst, dstStep, roi);
}

// As above from three-byte pixels; the floor form also covers one more block
// of 8 pixels (width & 8) or else 4 (width & 4).
extern "C" MOXCC_API Status moxiBGRToYCbCr422_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roi) {
    return Convert<BGRToYCbCr422_8u_C3P3R>(src, srcStep, dst, dstStep, roi);
}

// As the BGR form with R, G, B byte order.
extern "C" MOXCC_API Status moxiRGBToYCbCr422_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roi) {
    return Convert<RGBToYCbCr422_8u_C3P3R>(src, srcStep, dst, dstStep, roi);
}
