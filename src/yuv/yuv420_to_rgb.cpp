// YUV 4:2:0 -> RGB: the kernel sets, the drivers and the exports (checks in
// each export's order, nothing written on failure).
#include "common/checks.h"
#include "common/streaming.h"
#include "moxcc.h"
#include "yuv/yuv420_to_rgb_forms.h"

namespace moxcc::yuv {

constexpr KernelSets<Yuv420ToRgbKernels> kYuv420ToRgbKernels = {
    .base = {.c3 = base::Yuv420ToRgbC3Image,
             .c3Streaming = base::Yuv420ToRgbC3Image,
             .p3 = base::Yuv420ToRgbP3Image,
             .ac4 = base::Yuv420ToRgbAc4Image,
             .ac4Streaming = base::Yuv420ToRgbAc4Image},
    .avx512 = {.c3 = avx512::Yuv420ToRgbC3Image,
               .c3Streaming = avx512::Yuv420ToRgbC3ImageStreaming,
               .p3 = avx512::Yuv420ToRgbP3Image,
               .ac4 = avx512::Yuv420ToRgbAc4Image,
               .ac4Streaming = avx512::Yuv420ToRgbAc4ImageStreaming},
    .avx512vbmi = Yuv420ToRgbKernels{.c3 = avx512vbmi::Yuv420ToRgbC3Image,
                                     .c3Streaming = avx512vbmi::Yuv420ToRgbC3ImageStreaming,
                                     .p3 = avx512::Yuv420ToRgbP3Image,
                                     .ac4 = avx512vbmi::Yuv420ToRgbAc4Image,
                                     .ac4Streaming = avx512vbmi::Yuv420ToRgbAc4ImageStreaming},
};

namespace {
// Destinations far larger than the caches are streamed (the same bytes).
bool Streams(const Yuv420DecodeImage& img, int pixelBytes) {
    return StreamsDestination(int64_t{pixelBytes} * (img.width & ~1) * (img.height & ~1));
}
}  // namespace

void YUV420ToRGB_8u_P3C3R(const Yuv420DecodeImage& img, bool bgr, Isa isa) {
    // Behaviour: the BGR export takes the full Q13 set, the RGB exports the
    // reduced one. Code: `isa` picks the kernel.
    const Yuv420ToRgbKernels& k = kYuv420ToRgbKernels.Select(isa);
    const bool stream = Streams(img, 3);
    (stream ? k.c3Streaming : k.c3)(img, bgr ? kHalvedQ13 : kHalvedQ13Reduced, bgr);
    if (stream) StoreFence();
}

void YUV420ToRGB_8u_P3R(const Yuv420DecodeImage& img, Isa isa) { kYuv420ToRgbKernels.Select(isa).p3(img); }
void YUV420ToRGB_8u_P3AC4R(const Yuv420DecodeImage& img, Isa isa) {
    const Yuv420ToRgbKernels& k = kYuv420ToRgbKernels.Select(isa);
    const bool stream = Streams(img, 4);
    (stream ? k.ac4Streaming : k.ac4)(img);
    if (stream) StoreFence();
}

namespace {

// Y, U and V with the caller's steps, or (step-less exports) rows back to back.
SrcSide<uint8_t, 3> Source(const uint8_t* const src[3], const int32_t srcStep[3]) {
    return ChromaSubsampled(Planar<3>(src, srcStep));
}
SrcSide<uint8_t, 3> PackedSource(const uint8_t* const src[3], RoiSize roi) {
    const int64_t steps[3] = {roi.width, roi.width / 2, roi.width / 2};
    return ChromaSubsampled(Planar<3>(src, steps));
}
// Interleaved pixels as the first plane of the destination side.
DstSide<uint8_t, 3> OneDestination(uint8_t* dst, int64_t step) { return {.plane = {PlaneOf(dst, step)}}; }

Yuv420DecodeImage DecodeImage(const SrcSide<uint8_t, 3>& src, const DstSide<uint8_t, 3>& dst, RoiSize roi) {
    return {.src = src, .dst = dst, .width = roi.width, .height = roi.height};
}

}  // namespace
}  // namespace moxcc::yuv

using namespace moxcc;
using namespace moxcc::yuv;

// The six exports check, in order: the source array and the destination
// (pointer or array), the size, the source planes, the destination planes
// (P3); then the source step array, which nothing else tests and which would
// otherwise be read. Only whole 2x2 blocks are converted.

/* B, G, R pixels: halved form with the Q13 inverse set. Minimum size 2 x 2. */
extern "C" MOXCC_API Status moxiYUV420ToBGR_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                    uint8_t* dst, int32_t dstStep, RoiSize roi) {
    return Checked(
        Checks(NotNull(src), NotNull(dst), MinSize(roi, 2, 2), NotNullPlanes<3>(src), NotNull(srcStep)), [&](Isa isa) {
            YUV420ToRGB_8u_P3C3R(DecodeImage(Source(src, srcStep), OneDestination(dst, dstStep), roi), true, isa);
            return OddSizeStatus(roi, 2, 2);
        });
}

/* R, G, B planes, rows back to back: Q16 truncated form. */
extern "C" MOXCC_API Status moxiYUV420ToRGB_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNullPlanes<3>(dst)),
                   [&](Isa isa) {
                       YUV420ToRGB_8u_P3R(DecodeImage(PackedSource(src, roi), Planar<3>(dst, roi.width), roi), isa);
                       return OddSizeStatus(roi, 2, 2);
                   });
}

/* R, G, B, 0 pixels: 16-bit rounded form, Q16 rounded form on the last column pair of an odd n. */
extern "C" MOXCC_API Status moxiYUV420ToRGB_8u_P3AC4R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                     uint8_t* dst, int32_t dstStep, RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNull(srcStep)),
                   [&](Isa isa) {
                       YUV420ToRGB_8u_P3AC4R(DecodeImage(Source(src, srcStep), OneDestination(dst, dstStep), roi), isa);
                       return OddSizeStatus(roi, 2, 2);
                   });
}

/* R, G, B pixels, rows back to back: halved form with the reduced Q13 set. */
extern "C" MOXCC_API Status moxiYUV420ToRGB_8u_P3C3(const uint8_t* const src[3], uint8_t* dst, RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src)), [&](Isa isa) {
        YUV420ToRGB_8u_P3C3R(DecodeImage(PackedSource(src, roi), OneDestination(dst, 3 * int64_t{roi.width}), roi),
                             false, isa);
        return OddSizeStatus(roi, 2, 2);
    });
}

/* R, G, B pixels: halved form with the reduced Q13 set. */
extern "C" MOXCC_API Status moxiYUV420ToRGB_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                    uint8_t* dst, int32_t dstStep, RoiSize roi) {
    return Checked(
        Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNull(srcStep)), [&](Isa isa) {
            YUV420ToRGB_8u_P3C3R(DecodeImage(Source(src, srcStep), OneDestination(dst, dstStep), roi), false, isa);
            return OddSizeStatus(roi, 2, 2);
        });
}

/* R, G, B planes with one shared step: Q16 truncated form. */
extern "C" MOXCC_API Status moxiYUV420ToRGB_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                  uint8_t* const dst[3], int32_t dstStep, RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNullPlanes<3>(dst),
                          NotNull(srcStep)),
                   [&](Isa isa) {
                       YUV420ToRGB_8u_P3R(DecodeImage(Source(src, srcStep), Planar<3>(dst, dstStep), roi), isa);
                       return OddSizeStatus(roi, 2, 2);
                   });
}
