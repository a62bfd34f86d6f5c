// YUV 4:4:4 -> RGB exports and drivers.
#include "yuv/yuv444_to_rgb.h"

#include "moxcc.h"

namespace moxcc::yuv {

void YUVToRGB_AC4Rows(const uint8_t* src, uint8_t* dst, int w, int h, int srcStep, int dstStep, Isa isa) {
    static constexpr VbmiPathKernels kKernels = {base::YUVToRGB_AC4Image_VBMI, avx512::YUVToRGB_AC4Image_VBMI,
                                                 avx512vbmi::YUVToRGB_AC4Image_VBMI, base::YUVToRGB_AC4Row,
                                                 avx512::YUVToRGB_AC4Row};
    VbmiOrGenericRows(kKernels, OneSrc(src, srcStep), OneDst(dst, dstStep), w, h, isa);
}

void YUVToRGB_C3Rows(const uint8_t* src, uint8_t* dst, int w, int h, int srcStep, int dstStep, Isa isa) {
    static constexpr VbmiPathKernels kKernels = {base::YUVToRGB_C3Image_VBMI, avx512::YUVToRGB_C3Image_VBMI,
                                                 avx512vbmi::YUVToRGB_C3Image_VBMI, base::YUVToRGB_C3Row,
                                                 avx512::YUVToRGB_C3Row};
    VbmiOrGenericRows(kKernels, OneSrc(src, srcStep), OneDst(dst, dstStep), w, h, isa);
}

void YUVToRGB_C3C4Image(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, int w, int h, uint8_t alpha,
                        Isa isa) {
    const auto row = Pick(isa, base::YUVToRGB_C3C4Row, avx512::YUVToRGB_C3C4Row);
    ForEachRow(OneSrc(src, srcStep), OneDst(dst, dstStep), h,
               [&](const uint8_t* const* s, uint8_t* const* d) { row(s, d, w, alpha); });
}

void YUVToRGB_P3C3Rows(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int w, int h,
                       int srcStep, int dstStep, Isa isa) {
    ForEachRow(Pick(isa, base::YUVToRGB_P3C3Row, avx512::YUVToRGB_P3C3Row), SrcPlanes{{y, u, v}, 3, srcStep},
               OneDst(dst, dstStep), w, h);
}

void YUVToRGB_P3Rows(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g, uint8_t* b,
                     int w, int h, int srcStep, int dstStep, Isa isa) {
    ForEachRow(Pick(isa, base::YUVToRGB_P3Row, avx512::YUVToRGB_P3Row), SrcPlanes{{y, u, v}, 3, srcStep},
               DstPlanes{{r, g, b}, 3, dstStep}, w, h);
}

}  // namespace moxcc::yuv

using moxcc::HostIsa;
namespace yuv = moxcc::yuv;

using moxcc::yuv::BadRoi;

extern "C" {

MOXCC_API Status moxiYUVToRGB_8u_AC4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return StatusNullPointer;
    if (BadRoi(roi.width, roi.height)) return StatusBadSize;
    yuv::YUVToRGB_AC4Rows(pSrc, pDst, roi.width, roi.height, srcStep, dstStep, HostIsa());
    return StatusOk;
}

MOXCC_API Status moxiYUVToRGB_8u_C3C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roi,
                                       uint8_t alphaValue) {
    if (pSrc == nullptr || pDst == nullptr) return StatusNullPointer;
    if (BadRoi(roi.width, roi.height)) return StatusBadSize;
    yuv::YUVToRGB_C3C4Image(pSrc, srcStep, pDst, dstStep, roi.width, roi.height, alphaValue, HostIsa());
    return StatusOk;
}

MOXCC_API Status moxiYUVToRGB_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return StatusNullPointer;
    if (BadRoi(roi.width, roi.height)) return StatusBadSize;
    yuv::YUVToRGB_C3Rows(pSrc, pDst, roi.width, roi.height, srcStep, dstStep, HostIsa());
    return StatusOk;
}

MOXCC_API Status moxiYUVToRGB_8u_P3C3R(const uint8_t* const pSrc[3], int srcStep, uint8_t* pDst, int dstStep,
                                       RoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return StatusNullPointer;
    if (BadRoi(roi.width, roi.height)) return StatusBadSize;
    if (!pSrc[0] || !pSrc[1] || !pSrc[2]) return StatusNullPointer;
    yuv::YUVToRGB_P3C3Rows(pSrc[0], pSrc[1], pSrc[2], pDst, roi.width, roi.height, srcStep, dstStep, HostIsa());
    return StatusOk;
}

MOXCC_API Status moxiYUVToRGB_8u_P3R(const uint8_t* const pSrc[3], int srcStep, uint8_t* const pDst[3],
                                     int dstStep, RoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return StatusNullPointer;
    if (BadRoi(roi.width, roi.height)) return StatusBadSize;
    if (!pDst[0] || !pDst[1] || !pDst[2]) return StatusNullPointer;
    if (!pSrc[0] || !pSrc[1] || !pSrc[2]) return StatusNullPointer;
    yuv::YUVToRGB_P3Rows(pSrc[0], pSrc[1], pSrc[2], pDst[0], pDst[1], pDst[2], roi.width, roi.height, srcStep,
                         dstStep, HostIsa());
    return StatusOk;
}

}  // extern "C"
