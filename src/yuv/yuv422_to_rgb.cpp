// YUV 4:2:2 -> RGB exports and drivers.
#include "yuv/yuv422_to_rgb.h"

#include "moxcc.h"
#include "yuv/yuv422_to_rgb_forms.h"

namespace moxcc {

namespace {
constexpr YUV422ToRGBKernels kBaseKernels = {base::YUV422ToRGB_C2C3Row, base::YUV422ToRGB_P3Row,
                                             base::YUV422ToRGB_P3AC4Row, base::YUV422ToRGB_P3C3Row};
constexpr YUV422ToRGBKernels kAvx512Kernels = {avx512::YUV422ToRGB_C2C3Row, avx512::YUV422ToRGB_P3Row,
                                               avx512::YUV422ToRGB_P3AC4Row, avx512::YUV422ToRGB_P3C3Row};
}  // namespace

const YUV422ToRGBKernels& YUV422ToRGBKernelsFor(Isa isa) { return *Pick(isa, &kBaseKernels, &kAvx512Kernels); }

void YUV422ToRGB_C2C3Rows(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, ptrdiff_t srcStep,
                          ptrdiff_t dstStep, Isa isa) {
    if (w == 1) {
        for (int32_t j = 0; j < h; ++j) {
            const uint8_t* s = src + j * srcStep;
            uint8_t* d = dst + j * dstStep;
            const yuv::Rgb c = yuv::Width1Form(s[0], s[1] - 128);
            d[0] = c.r, d[1] = c.g, d[2] = c.b;
        }
        return;
    }
    const auto row = YUV422ToRGBKernelsFor(isa).c2c3;
    for (int32_t j = 0; j < h; ++j) row(src + j * srcStep, dst + j * dstStep, w);
}

void YUV422ToRGB_P3Rows(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g,
                        uint8_t* b, int32_t w, int32_t h, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep,
                        ptrdiff_t dstStep, Isa isa) {
    const auto row = YUV422ToRGBKernelsFor(isa).p3;
    for (int32_t j = 0; j < h; ++j) {
        const ptrdiff_t d = j * dstStep;
        row(y + j * yStep, u + j * uStep, v + j * vStep, r + d, g + d, b + d, w);
    }
}

void YUV422ToRGB_P3AC4Rows(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int32_t w,
                           int32_t h, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep, ptrdiff_t dstStep,
                           Isa isa) {
    const auto row = YUV422ToRGBKernelsFor(isa).p3ac4;
    for (int32_t j = 0; j < h; ++j) row(y + j * yStep, u + j * uStep, v + j * vStep, dst + j * dstStep, w);
}

void YUV422ToRGB_P3C3Rows(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int32_t w,
                          int32_t h, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep, ptrdiff_t dstStep,
                          Isa isa) {
    const auto row = YUV422ToRGBKernelsFor(isa).p3c3;
    for (int32_t j = 0; j < h; ++j) row(y + j * yStep, u + j * uStep, v + j * vStep, dst + j * dstStep, w);
}

// One call on all n pixels: the vector part runs over row ends, and n being
// even leaves no lone pixel.
void YUV422ToRGB_P3Run(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g,
                       uint8_t* b, int64_t n, Isa isa) {
    YUV422ToRGBKernelsFor(isa).p3(y, u, v, r, g, b, n);
}

void YUV422ToRGB_P3C3Run(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t n,
                         Isa isa) {
    YUV422ToRGBKernelsFor(isa).p3c3(y, u, v, dst, n);
}

}  // namespace moxcc

constexpr auto ChromaWidth = moxcc::Yuv422ChromaWidth;
using moxcc::AnyNullPlane;

// Packed Y0 U Y1 V to interleaved RGB; an odd last pixel takes the preceding V.
extern "C" MOXCC_API Status moxiYUV422ToRGB_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                      int32_t dstStep, RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    moxcc::YUV422ToRGB_C2C3Rows(src, dst, roi.width, roi.height, srcStep, dstStep, moxcc::HostIsa());
    return StatusOk;
}

// Y, U, V planes to R, G, B planes, rows back to back.
extern "C" MOXCC_API Status moxiYUV422ToRGB_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (AnyNullPlane(src) || AnyNullPlane(dst)) return StatusNullPointer;
    const int32_t w = roi.width, h = roi.height;
    const moxcc::Isa isa = moxcc::HostIsa();
    if (moxcc::Yuv422TakesWholeImageRun(w, h)) {
        moxcc::YUV422ToRGB_P3Run(src[0], src[1], src[2], dst[0], dst[1], dst[2], moxcc::WholeImagePixels(w, h),
                                 isa);
    } else {
        moxcc::YUV422ToRGB_P3Rows(src[0], src[1], src[2], dst[0], dst[1], dst[2], w, h, w, ChromaWidth(w),
                                  ChromaWidth(w), w, isa);
    }
    return StatusOk;
}

// Y, U, V planes to R, G, B, 0 per pixel.
extern "C" MOXCC_API Status moxiYUV422ToRGB_8u_P3AC4R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                       uint8_t* dst, int32_t dstStep, RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (AnyNullPlane(src)) return StatusNullPointer;
    if (srcStep == nullptr) return StatusNullPointer;
    moxcc::YUV422ToRGB_P3AC4Rows(src[0], src[1], src[2], dst, roi.width, roi.height, srcStep[0], srcStep[1],
                                 srcStep[2], dstStep, moxcc::HostIsa());
    return StatusOk;
}

// Y, U, V planes to interleaved RGB, rows back to back.
extern "C" MOXCC_API Status moxiYUV422ToRGB_8u_P3C3(const uint8_t* const src[3], uint8_t* dst, RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (AnyNullPlane(src)) return StatusNullPointer;
    const int32_t w = roi.width, h = roi.height;
    const moxcc::Isa isa = moxcc::HostIsa();
    if (moxcc::Yuv422TakesWholeImageRun(w, h)) {
        moxcc::YUV422ToRGB_P3C3Run(src[0], src[1], src[2], dst, moxcc::WholeImagePixels(w, h), isa);
    } else {
        moxcc::YUV422ToRGB_P3C3Rows(src[0], src[1], src[2], dst, w, h, w, ChromaWidth(w), ChromaWidth(w),
                                    ptrdiff_t{3} * w, isa);
    }
    return StatusOk;
}

// Y, U, V planes to interleaved RGB.
extern "C" MOXCC_API Status moxiYUV422ToRGB_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                      uint8_t* dst, int32_t dstStep, RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (AnyNullPlane(src)) return StatusNullPointer;
    if (srcStep == nullptr) return StatusNullPointer;
    moxcc::YUV422ToRGB_P3C3Rows(src[0], src[1], src[2], dst, roi.width, roi.height, srcStep[0], srcStep[1],
                                srcStep[2], dstStep, moxcc::HostIsa());
    return StatusOk;
}

// Y, U, V planes to R, G, B planes (one shared destination step).
extern "C" MOXCC_API Status moxiYUV422ToRGB_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                    uint8_t* const dst[3], int32_t dstStep, RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (AnyNullPlane(src) || AnyNullPlane(dst)) return StatusNullPointer;
    if (srcStep == nullptr) return StatusNullPointer;
    moxcc::YUV422ToRGB_P3Rows(src[0], src[1], src[2], dst[0], dst[1], dst[2], roi.width, roi.height, srcStep[0],
                              srcStep[1], srcStep[2], dstStep, moxcc::HostIsa());
    return StatusOk;
}
