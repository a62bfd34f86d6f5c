// RGB -> YUV 4:2:0: the kernel sets, the drivers and the exports (checks in
// each export's order, nothing written on failure).
#include "common/checks.h"
#include "moxcc.h"
#include "yuv/rgb_to_yuv420_forms.h"

namespace moxcc::yuv {

constexpr KernelSets<RgbToYuv420Kernels> kRgbToYuv420Kernels = {
    .base = {.c3 = base::RgbToYuv420C3Image, .p3 = base::RgbToYuv420P3Image, .bgrAc4 = base::BgrToYuv420Ac4Image},
    .avx512 = {.c3 = avx512::RgbToYuv420C3Image,
               .p3 = avx512::RgbToYuv420P3Image,
               .bgrAc4 = avx512::BgrToYuv420Ac4Image},
    .avx512vbmi = RgbToYuv420Kernels{.c3 = avx512vbmi::RgbToYuv420C3Image,
                                     .p3 = avx512::RgbToYuv420P3Image,
                                     .bgrAc4 = avx512::BgrToYuv420Ac4Image},
};

bool RgbToYuv420C3Aligned(const Yuv420EncodeImage& img) {
    const auto aligned = [](const auto& p) {
        return reinterpret_cast<uintptr_t>(p.base) % 16 == 0 && p.step % 16 == 0;
    };
    return aligned(img.src.plane[0]) && aligned(img.dst.plane[0]) && aligned(img.dst.plane[1]) &&
           aligned(img.dst.plane[2]);
}

void RGBToYUV420_8u_C3P3R(const Yuv420EncodeImage& img, Isa isa) {
    // Behaviour: the alignment of pointers and steps, once per call, picks the
    // luma rounding of the Q14 tail. Code: `isa` picks the kernel.
    const int32_t tailRound = RgbToYuv420C3Aligned(img) ? kQ14TailRoundAligned : kQ14TailRoundUnaligned;
    kRgbToYuv420Kernels.Select(isa).c3(img, tailRound);
}

void RGBToYUV420_8u_P3R(const Yuv420EncodeImage& img, Isa isa) { kRgbToYuv420Kernels.Select(isa).p3(img); }
void BGRToYUV420_8u_AC4P3R(const Yuv420EncodeImage& img, Isa isa) { kRgbToYuv420Kernels.Select(isa).bgrAc4(img); }

namespace {

// An interleaved source as the first plane of the image's source side.
SrcSide<uint8_t, 3> OneSource(const uint8_t* src, int64_t step) { return {.plane = {PlaneOf(src, step)}}; }

// Y, U and V with the caller's steps, or (step-less exports) rows back to back.
DstSide<uint8_t, 3> Destination(uint8_t* const dst[3], const int32_t dstStep[3]) {
    return ChromaSubsampled(Planar<3>(dst, dstStep));
}
DstSide<uint8_t, 3> PackedDestination(uint8_t* const dst[3], RoiSize roi) {
    const int64_t steps[3] = {roi.width, roi.width / 2, roi.width / 2};
    return ChromaSubsampled(Planar<3>(dst, steps));
}

Yuv420EncodeImage EncodeImage(const SrcSide<uint8_t, 3>& src, const DstSide<uint8_t, 3>& dst, RoiSize roi) {
    return {.src = src, .dst = dst, .width = roi.width, .height = roi.height};
}

}  // namespace
}  // namespace moxcc::yuv

using namespace moxcc;
using namespace moxcc::yuv;

// The five exports check, in order: the source and the destination array,
// the size, the source planes (P3), the destination planes; then the
// destination step array, which nothing else tests and which would otherwise
// be read. Only whole 2x2 blocks are converted.

/* B, G, R, A pixels: BGRA vector form on columns 0..16*floor(w/16)-1, Q16 block form on the rest. */
extern "C" MOXCC_API Status moxiBGRToYUV420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                     const int32_t dstStep[3], RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(dst), NotNull(dstStep)),
                   [&](Isa isa) {
                       BGRToYUV420_8u_AC4P3R(EncodeImage(OneSource(src, srcStep), Destination(dst, dstStep), roi), isa);
                       return OddSizeStatus(roi, 2, 2);
                   });
}

/* R, G, B pixels, rows back to back: rounded-term vector form, Q14 block form on the tail. */
extern "C" MOXCC_API Status moxiRGBToYUV420_8u_C3P3(const uint8_t* src, uint8_t* const dst[3], RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(dst)), [&](Isa isa) {
        RGBToYUV420_8u_C3P3R(EncodeImage(OneSource(src, 3 * int64_t{roi.width}), PackedDestination(dst, roi), roi),
                             isa);
        return OddSizeStatus(roi, 2, 2);
    });
}

/* R, G, B pixels: rounded-term vector form, Q14 block form on the tail (rounding by alignment). */
extern "C" MOXCC_API Status moxiRGBToYUV420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                    const int32_t dstStep[3], RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(dst), NotNull(dstStep)),
                   [&](Isa isa) {
                       RGBToYUV420_8u_C3P3R(EncodeImage(OneSource(src, srcStep), Destination(dst, dstStep), roi), isa);
                       return OddSizeStatus(roi, 2, 2);
                   });
}

/* R, G, B planes, rows back to back: Q16 block form. */
extern "C" MOXCC_API Status moxiRGBToYUV420_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNullPlanes<3>(dst)),
                   [&](Isa isa) {
                       RGBToYUV420_8u_P3R(EncodeImage(Planar<3>(src, roi.width), PackedDestination(dst, roi), roi),
                                          isa);
                       return OddSizeStatus(roi, 2, 2);
                   });
}

/* R, G, B planes with one shared step: Q16 block form. */
extern "C" MOXCC_API Status moxiRGBToYUV420_8u_P3R(const uint8_t* const src[3], int32_t srcStep,
                                                  uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNullPlanes<3>(dst),
                          NotNull(dstStep)),
                   [&](Isa isa) {
                       RGBToYUV420_8u_P3R(EncodeImage(Planar<3>(src, srcStep), Destination(dst, dstStep), roi), isa);
                       return OddSizeStatus(roi, 2, 2);
                   });
}
