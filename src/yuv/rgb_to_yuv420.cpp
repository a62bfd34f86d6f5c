// RGB -> YUV 4:2:0 exports and drivers.
#include "yuv/rgb_to_yuv420.h"
#include "yuv/rgb_to_yuv420_forms.h"

#include "moxcc.h"

namespace moxcc::yuv {

bool RgbToYuv420C3Aligned(const Yuv420EncodeImage& img) {
    const auto aligned = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % 16 == 0; };
    return aligned(img.src[0]) && aligned(img.y) && aligned(img.u) && aligned(img.v) &&
           img.srcStep % 16 == 0 && img.yStep % 16 == 0 && img.uStep % 16 == 0 && img.vStep % 16 == 0;
}

void RgbToYuv420C3(const Yuv420EncodeImage& img, Isa isa) {
    // Behaviour: the alignment of pointers and steps, once per call, picks the
    // luma rounding of the Q14 tail. Code: `isa` picks the kernel.
    const int32_t tailRound = RgbToYuv420C3Aligned(img) ? kQ14TailRoundAligned : kQ14TailRoundUnaligned;
    Pick<RgbToYuv420C3Kernel>(isa, moxcc::base::RgbToYuv420C3Rows, moxcc::avx512::RgbToYuv420C3Rows,
                              moxcc::avx512vbmi::RgbToYuv420C3Rows)(img, tailRound);
}

void RgbToYuv420P3(const Yuv420EncodeImage& img, Isa isa) {
    Pick<RgbToYuv420Kernel>(isa, moxcc::base::RgbToYuv420P3Rows, moxcc::avx512::RgbToYuv420P3Rows)(img);
}

void BgrToYuv420Ac4(const Yuv420EncodeImage& img, Isa isa) {
    Pick<RgbToYuv420Kernel>(isa, moxcc::base::BgrToYuv420Ac4Image, moxcc::avx512::BgrToYuv420Ac4Image)(img);
}

namespace {

Status Finish(RoiSize roi) { return (roi.width % 2 || roi.height % 2) ? StatusOddSize : StatusOk; }

bool AnyNull(const void* a, const void* b, const void* c) { return !a || !b || !c; }

Yuv420EncodeImage Image(const uint8_t* s0, const uint8_t* s1, const uint8_t* s2, ptrdiff_t srcStep,
                        uint8_t* const dst[3], ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep, RoiSize roi) {
    return {{s0, s1, s2}, srcStep, dst[0], dst[1], dst[2], yStep, uStep, vStep, roi.width / 2, roi.height / 2};
}

// Steps of a step-less export: rows back to back.
ptrdiff_t HalfWidth(RoiSize roi) { return roi.width / 2; }

}  // namespace
}  // namespace moxcc::yuv

using namespace moxcc::yuv;

namespace {

// The checks of the five exports, in their order: the source and the
// destination array, the size, the source planes (P3 only: `srcPlanes` not
// null), the destination planes; then the destination step array, which
// nothing else tests and which would otherwise be read. StatusOk: convert.
Status EncodeChecks(const void* src, const uint8_t* const* srcPlanes, uint8_t* const* dst, RoiSize roi,
                    bool stepArrayNull) {
    if (!src || !dst) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (srcPlanes && AnyNull(srcPlanes[0], srcPlanes[1], srcPlanes[2])) return StatusNullPointer;
    if (AnyNull(dst[0], dst[1], dst[2])) return StatusNullPointer;
    if (stepArrayNull) return StatusNullPointer;
    return StatusOk;
}

}  // namespace

/* B, G, R, A pixels: BGRA vector form on columns 0..16*floor(w/16)-1, Q16 block form on the rest. */
extern "C" MOXCC_API Status moxiBGRToYUV420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                     const int32_t dstStep[3], RoiSize roi) {
    if (Status s = EncodeChecks(src, nullptr, dst, roi, !dstStep); s != StatusOk) return s;
    BgrToYuv420Ac4(Image(src, nullptr, nullptr, srcStep, dst, dstStep[0], dstStep[1], dstStep[2], roi),
                   moxcc::HostIsa());
    return Finish(roi);
}

/* R, G, B pixels, rows back to back: rounded-term vector form, Q14 block form on the tail. */
extern "C" MOXCC_API Status moxiRGBToYUV420_8u_C3P3(const uint8_t* src, uint8_t* const dst[3], RoiSize roi) {
    if (Status s = EncodeChecks(src, nullptr, dst, roi, false); s != StatusOk) return s;
    RgbToYuv420C3(Image(src, nullptr, nullptr, 3 * static_cast<ptrdiff_t>(roi.width), dst, roi.width,
                        HalfWidth(roi), HalfWidth(roi), roi),
                  moxcc::HostIsa());
    return Finish(roi);
}

/* R, G, B pixels: rounded-term vector form, Q14 block form on the tail (rounding by alignment). */
extern "C" MOXCC_API Status moxiRGBToYUV420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                    const int32_t dstStep[3], RoiSize roi) {
    if (Status s = EncodeChecks(src, nullptr, dst, roi, !dstStep); s != StatusOk) return s;
    RgbToYuv420C3(Image(src, nullptr, nullptr, srcStep, dst, dstStep[0], dstStep[1], dstStep[2], roi),
                  moxcc::HostIsa());
    return Finish(roi);
}

/* R, G, B planes, rows back to back: Q16 block form. */
extern "C" MOXCC_API Status moxiRGBToYUV420_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roi) {
    if (Status s = EncodeChecks(src, src, dst, roi, false); s != StatusOk) return s;
    RgbToYuv420P3(Image(src[0], src[1], src[2], roi.width, dst, roi.width, HalfWidth(roi), HalfWidth(roi), roi),
                  moxcc::HostIsa());
    return Finish(roi);
}

/* R, G, B planes with one shared step: Q16 block form. */
extern "C" MOXCC_API Status moxiRGBToYUV420_8u_P3R(const uint8_t* const src[3], int32_t srcStep,
                                                  uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roi) {
    if (Status s = EncodeChecks(src, src, dst, roi, !dstStep); s != StatusOk) return s;
    RgbToYuv420P3(Image(src[0], src[1], src[2], srcStep, dst, dstStep[0], dstStep[1], dstStep[2], roi),
                  moxcc::HostIsa());
    return Finish(roi);
}
