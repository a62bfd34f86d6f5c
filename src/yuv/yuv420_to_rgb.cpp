// YUV 4:2:0 -> RGB exports and drivers.
#include "yuv/yuv420_to_rgb.h"

#include "moxcc.h"

namespace moxcc::yuv {

void Yuv420ToRgbC3(const Yuv420DecodeImage& img, bool bgr, Isa isa) {
    // Behaviour: the BGR export takes the full Q13 set, the RGB exports the
    // reduced one. Code: `isa` picks the kernel.
    const HalvedSet& set = bgr ? kHalvedQ13 : kHalvedQ13Reduced;
    Pick<Yuv420ToRgbC3Kernel>(isa, moxcc::base::Yuv420ToRgbC3Rows, moxcc::avx512::Yuv420ToRgbC3Rows,
                              moxcc::avx512vbmi::Yuv420ToRgbC3Rows)(img, set, bgr);
}

void Yuv420ToRgbP3(const Yuv420DecodeImage& img, Isa isa) {
    Pick<Yuv420ToRgbKernel>(isa, moxcc::base::Yuv420ToRgbP3Rows, moxcc::avx512::Yuv420ToRgbP3Rows)(img);
}

void Yuv420ToRgbAc4(const Yuv420DecodeImage& img, Isa isa) {
    Pick<Yuv420ToRgbKernel>(isa, moxcc::base::Yuv420ToRgbAc4Rows, moxcc::avx512::Yuv420ToRgbAc4Rows)(img);
}

namespace {

bool AnyNull(const void* a, const void* b, const void* c) { return !a || !b || !c; }

// The checks of the six exports, in their order: the source array and the
// destination (pointer or array), the size against `minSize`, the source
// planes, the destination planes (P3 only: `dstPlanes` not null); then the
// source step array, which nothing else tests and which would otherwise be
// read. StatusOk: convert.
Status DecodeChecks(const uint8_t* const* src, const void* dst, uint8_t* const* dstPlanes, RoiSize roi,
                    int minSize, bool stepArrayNull) {
    if (!src || !dst) return StatusNullPointer;
    if (roi.width < minSize || roi.height < minSize) return StatusBadSize;
    if (AnyNull(src[0], src[1], src[2])) return StatusNullPointer;
    if (dstPlanes && AnyNull(dstPlanes[0], dstPlanes[1], dstPlanes[2])) return StatusNullPointer;
    if (stepArrayNull) return StatusNullPointer;
    return StatusOk;
}

Status Finish(RoiSize roi) { return (roi.width % 2 || roi.height % 2) ? StatusOddSize : StatusOk; }

Yuv420DecodeImage Image(const uint8_t* const src[3], ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep,
                        uint8_t* d0, uint8_t* d1, uint8_t* d2, ptrdiff_t dstStep, RoiSize roi) {
    return {src[0], src[1], src[2], yStep, uStep, vStep, {d0, d1, d2}, dstStep, roi.width / 2, roi.height / 2};
}

// Steps of a step-less export: rows back to back.
Yuv420DecodeImage PackedImage(const uint8_t* const src[3], uint8_t* d0, uint8_t* d1, uint8_t* d2,
                              ptrdiff_t dstStep, RoiSize roi) {
    return Image(src, roi.width, roi.width / 2, roi.width / 2, d0, d1, d2, dstStep, roi);
}

}  // namespace
}  // namespace moxcc::yuv

using namespace moxcc::yuv;

/* B, G, R pixels: halved form with the Q13 inverse set. Minimum size 2 x 2. */
extern "C" MOXCC_API Status moxiYUV420ToBGR_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                    uint8_t* dst, int32_t dstStep, RoiSize roi) {
    if (Status s = DecodeChecks(src, dst, nullptr, roi, 2, !srcStep); s != StatusOk) return s;
    Yuv420ToRgbC3(Image(src, srcStep[0], srcStep[1], srcStep[2], dst, nullptr, nullptr, dstStep, roi), true,
                  moxcc::HostIsa());
    return Finish(roi);
}

/* R, G, B planes, rows back to back: Q16 truncated form. */
extern "C" MOXCC_API Status moxiYUV420ToRGB_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roi) {
    if (Status s = DecodeChecks(src, dst, dst, roi, 1, false); s != StatusOk) return s;
    Yuv420ToRgbP3(PackedImage(src, dst[0], dst[1], dst[2], roi.width, roi), moxcc::HostIsa());
    return Finish(roi);
}

/* R, G, B, 0 pixels: 16-bit rounded form, Q16 rounded form on the last column pair of an odd n. */
extern "C" MOXCC_API Status moxiYUV420ToRGB_8u_P3AC4R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                     uint8_t* dst, int32_t dstStep, RoiSize roi) {
    if (Status s = DecodeChecks(src, dst, nullptr, roi, 1, !srcStep); s != StatusOk) return s;
    Yuv420ToRgbAc4(Image(src, srcStep[0], srcStep[1], srcStep[2], dst, nullptr, nullptr, dstStep, roi),
                   moxcc::HostIsa());
    return Finish(roi);
}

/* R, G, B pixels, rows back to back: halved form with the reduced Q13 set. */
extern "C" MOXCC_API Status moxiYUV420ToRGB_8u_P3C3(const uint8_t* const src[3], uint8_t* dst, RoiSize roi) {
    if (Status s = DecodeChecks(src, dst, nullptr, roi, 1, false); s != StatusOk) return s;
    Yuv420ToRgbC3(PackedImage(src, dst, nullptr, nullptr, 3 * static_cast<ptrdiff_t>(roi.width), roi), false,
                  moxcc::HostIsa());
    return Finish(roi);
}

/* R, G, B pixels: halved form with the reduced Q13 set. */
extern "C" MOXCC_API Status moxiYUV420ToRGB_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                    uint8_t* dst, int32_t dstStep, RoiSize roi) {
    if (Status s = DecodeChecks(src, dst, nullptr, roi, 1, !srcStep); s != StatusOk) return s;
    Yuv420ToRgbC3(Image(src, srcStep[0], srcStep[1], srcStep[2], dst, nullptr, nullptr, dstStep, roi), false,
                  moxcc::HostIsa());
    return Finish(roi);
}

/* R, G, B planes with one shared step: Q16 truncated form. */
extern "C" MOXCC_API Status moxiYUV420ToRGB_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                  uint8_t* const dst[3], int32_t dstStep, RoiSize roi) {
    if (Status s = DecodeChecks(src, dst, dst, roi, 1, !srcStep); s != StatusOk) return s;
    Yuv420ToRgbP3(Image(src, srcStep[0], srcStep[1], srcStep[2], dst[0], dst[1], dst[2], dstStep, roi),
                  moxcc::HostIsa());
    return Finish(roi);
}
