// RGB -> YUV 4:2:2 exports and drivers.
#include "yuv/rgb_to_yuv422.h"

#include "moxcc.h"

namespace moxcc {

namespace {

inline bool Multiple16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }
constexpr bool Multiple16(ptrdiff_t step) { return (step & 15) == 0; }

constexpr RGBToYUV422Kernels kBaseKernels = {base::RGBToYUV422_C3C2Row, base::RGBToYUV422_C3P3Row,
                                             base::RGBToYUV422_C3P3RowAligned, base::RGBToYUV422_P3Row};
constexpr RGBToYUV422Kernels kAvx512Kernels = {avx512::RGBToYUV422_C3C2Row, avx512::RGBToYUV422_C3P3Row,
                                               avx512::RGBToYUV422_C3P3RowAligned, avx512::RGBToYUV422_P3Row};

}  // namespace

const RGBToYUV422Kernels& RGBToYUV422KernelsFor(Isa isa) { return *Pick(isa, &kBaseKernels, &kAvx512Kernels); }

void RGBToYUV422_C3C2Rows(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, ptrdiff_t srcStep,
                          ptrdiff_t dstStep, Isa isa) {
    const auto row = RGBToYUV422KernelsFor(isa).c3c2;
    for (int32_t y = 0; y < h; ++y) row(src + y * srcStep, dst + y * dstStep, w);
}

void RGBToYUV422_C3P3Rows(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int32_t w, int32_t h,
                          ptrdiff_t srcStep, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep, Isa isa) {
    // Behaviour: the buffers' alignment picks the forms (the aligned kernel
    // computes other ones). Speed: `isa` picks the code computing them.
    const bool aligned = Multiple16(src) && Multiple16(y) && Multiple16(u) && Multiple16(v) &&
                         Multiple16(srcStep) && Multiple16(yStep) && Multiple16(uStep) && Multiple16(vStep);
    const RGBToYUV422Kernels& k = RGBToYUV422KernelsFor(isa);
    const auto row = aligned ? k.c3p3Aligned : k.c3p3;
    for (int32_t j = 0; j < h; ++j) row(src + j * srcStep, y + j * yStep, u + j * uStep, v + j * vStep, w);
}

void RGBToYUV422_P3Rows(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u,
                        uint8_t* v, int32_t w, int32_t h, ptrdiff_t srcStep, ptrdiff_t yStep,
                        ptrdiff_t uStep, ptrdiff_t vStep, Isa isa) {
    const auto row = RGBToYUV422KernelsFor(isa).p3;
    for (int32_t j = 0; j < h; ++j) {
        const ptrdiff_t s = j * srcStep;
        row(r + s, g + s, b + s, y + j * yStep, u + j * uStep, v + j * vStep, w);
    }
}

// One call on all n pixels: the vector part runs over row ends, and n being
// even leaves no lone pixel.
void RGBToYUV422_C3P3Run(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t n, Isa isa) {
    RGBToYUV422KernelsFor(isa).c3p3(src, y, u, v, n);
}

void RGBToYUV422_P3Run(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u,
                       uint8_t* v, int64_t n, Isa isa) {
    RGBToYUV422KernelsFor(isa).p3(r, g, b, y, u, v, n);
}

}  // namespace moxcc

using moxcc::AnyNullPlane;
constexpr auto ChromaWidth = moxcc::Yuv422ChromaWidth;

// Y0 U Y1 V per pair from interleaved RGB; an odd last pixel stores Y and U.
extern "C" MOXCC_API Status moxiRGBToYUV422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                      int32_t dstStep, RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    moxcc::RGBToYUV422_C3C2Rows(src, dst, roi.width, roi.height, srcStep, dstStep, moxcc::HostIsa());
    return StatusOk;
}

// Interleaved RGB to Y, U, V planes with rows back to back.
extern "C" MOXCC_API Status moxiRGBToYUV422_8u_C3P3(const uint8_t* src, uint8_t* const dst[3], RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (AnyNullPlane(dst)) return StatusNullPointer;
    const int32_t w = roi.width, h = roi.height;
    const moxcc::Isa isa = moxcc::HostIsa();
    if (moxcc::Yuv422TakesWholeImageRun(w, h)) {
        moxcc::RGBToYUV422_C3P3Run(src, dst[0], dst[1], dst[2], moxcc::WholeImagePixels(w, h), isa);
    } else {
        moxcc::RGBToYUV422_C3P3Rows(src, dst[0], dst[1], dst[2], w, h, ptrdiff_t{3} * w, w, ChromaWidth(w),
                                    ChromaWidth(w), isa);
    }
    return StatusOk;
}

// Interleaved RGB to Y, U, V planes with a step each.
extern "C" MOXCC_API Status moxiRGBToYUV422_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                      const int32_t dstStep[3], RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (AnyNullPlane(dst)) return StatusNullPointer;
    if (dstStep == nullptr) return StatusNullPointer;
    moxcc::RGBToYUV422_C3P3Rows(src, dst[0], dst[1], dst[2], roi.width, roi.height, srcStep, dstStep[0],
                                dstStep[1], dstStep[2], moxcc::HostIsa());
    return StatusOk;
}

// R, G, B planes to Y, U, V planes with rows back to back.
extern "C" MOXCC_API Status moxiRGBToYUV422_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (AnyNullPlane(src) || AnyNullPlane(dst)) return StatusNullPointer;
    const int32_t w = roi.width, h = roi.height;
    const moxcc::Isa isa = moxcc::HostIsa();
    if (moxcc::Yuv422TakesWholeImageRun(w, h)) {
        moxcc::RGBToYUV422_P3Run(src[0], src[1], src[2], dst[0], dst[1], dst[2], moxcc::WholeImagePixels(w, h),
                                 isa);
    } else {
        moxcc::RGBToYUV422_P3Rows(src[0], src[1], src[2], dst[0], dst[1], dst[2], w, h, w, w, ChromaWidth(w),
                                  ChromaWidth(w), isa);
    }
    return StatusOk;
}

// R, G, B planes (one shared step) to Y, U, V planes with a step each.
extern "C" MOXCC_API Status moxiRGBToYUV422_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                                    const int32_t dstStep[3], RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (AnyNullPlane(src) || AnyNullPlane(dst)) return StatusNullPointer;
    if (dstStep == nullptr) return StatusNullPointer;
    moxcc::RGBToYUV422_P3Rows(src[0], src[1], src[2], dst[0], dst[1], dst[2], roi.width, roi.height, srcStep,
                              dstStep[0], dstStep[1], dstStep[2], moxcc::HostIsa());
    return StatusOk;
}
