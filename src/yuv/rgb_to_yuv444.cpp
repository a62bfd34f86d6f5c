// RGB -> YUV 4:4:4 exports and drivers.
#include "yuv/rgb_to_yuv444.h"

#include "moxcc.h"

namespace moxcc::yuv {

void RGBToYUV_AC4Rows(const uint8_t* src, uint8_t* dst, int w, int h, int srcStep, int dstStep, Isa isa) {
    static constexpr VbmiPathKernels kKernels = {base::RGBToYUV_AC4Image_VBMI, avx512::RGBToYUV_AC4Image_VBMI,
                                                 avx512vbmi::RGBToYUV_AC4Image_VBMI, base::RGBToYUV_AC4Row,
                                                 avx512::RGBToYUV_AC4Row};
    VbmiOrGenericRows(kKernels, OneSrc(src, srcStep), OneDst(dst, dstStep), w, h, isa);
}

void RGBToYUV_C3Rows(const uint8_t* src, uint8_t* dst, int w, int h, int srcStep, int dstStep, Isa isa) {
    static constexpr VbmiPathKernels kKernels = {base::RGBToYUV_C3Image_VBMI, avx512::RGBToYUV_C3Image_VBMI,
                                                 avx512vbmi::RGBToYUV_C3Image_VBMI, base::RGBToYUV_C3Row,
                                                 avx512::RGBToYUV_C3Row};
    VbmiOrGenericRows(kKernels, OneSrc(src, srcStep), OneDst(dst, dstStep), w, h, isa);
}

void RGBToYUV_C3P3Rows(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int w, int h, int srcStep,
                       int dstStep, Isa isa) {
    ForEachRow(Pick(isa, base::RGBToYUV_C3P3Row, avx512::RGBToYUV_C3P3Row), OneSrc(src, srcStep),
               DstPlanes{{y, u, v}, 3, dstStep}, w, h);
}

void RGBToYUV_P3Rows(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v,
                     int w, int h, int srcStep, int dstStep, Isa isa) {
    ForEachRow(Pick(isa, base::RGBToYUV_P3Row, avx512::RGBToYUV_P3Row), SrcPlanes{{r, g, b}, 3, srcStep},
               DstPlanes{{y, u, v}, 3, dstStep}, w, h);
}

void RGBToYUV_AC4P4Image(const uint8_t* src, int srcStep, uint8_t* const dst[4], int dstStep, int w, int h,
                         Isa isa) {
    ForEachRow(Pick(isa, base::RGBToYUV_AC4P4Row, avx512::RGBToYUV_AC4P4Row), OneSrc(src, srcStep),
               DstPlanes{{dst[0], dst[1], dst[2], dst[3]}, 4, dstStep}, w, h);
}

}  // namespace moxcc::yuv

using moxcc::HostIsa;
namespace yuv = moxcc::yuv;

using moxcc::yuv::BadRoi;

extern "C" {

MOXCC_API Status moxiRGBToYUV_8u_AC4P4R(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[4], int dstStep,
                                        RoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return StatusNullPointer;
    if (BadRoi(roi.width, roi.height)) return StatusBadSize;
    if (!pDst[0] || !pDst[1] || !pDst[2] || !pDst[3]) return StatusNullPointer;
    yuv::RGBToYUV_AC4P4Image(pSrc, srcStep, pDst, dstStep, roi.width, roi.height, HostIsa());
    return StatusOk;
}

MOXCC_API Status moxiRGBToYUV_8u_AC4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return StatusNullPointer;
    if (BadRoi(roi.width, roi.height)) return StatusBadSize;
    yuv::RGBToYUV_AC4Rows(pSrc, pDst, roi.width, roi.height, srcStep, dstStep, HostIsa());
    return StatusOk;
}

MOXCC_API Status moxiRGBToYUV_8u_C3P3R(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], int dstStep,
                                       RoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return StatusNullPointer;
    if (BadRoi(roi.width, roi.height)) return StatusBadSize;
    if (!pDst[0] || !pDst[1] || !pDst[2]) return StatusNullPointer;
    yuv::RGBToYUV_C3P3Rows(pSrc, pDst[0], pDst[1], pDst[2], roi.width, roi.height, srcStep, dstStep, HostIsa());
    return StatusOk;
}

MOXCC_API Status moxiRGBToYUV_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return StatusNullPointer;
    if (BadRoi(roi.width, roi.height)) return StatusBadSize;
    yuv::RGBToYUV_C3Rows(pSrc, pDst, roi.width, roi.height, srcStep, dstStep, HostIsa());
    return StatusOk;
}

MOXCC_API Status moxiRGBToYUV_8u_P3R(const uint8_t* const pSrc[3], int srcStep, uint8_t* const pDst[3],
                                     int dstStep, RoiSize roi) {
    if (pSrc == nullptr) return StatusNullPointer;
    if (pDst == nullptr) return StatusNullPointer;
    if (BadRoi(roi.width, roi.height)) return StatusBadSize;
    if (!pSrc[0] || !pSrc[1] || !pSrc[2]) return StatusNullPointer;
    if (!pDst[0] || !pDst[1] || !pDst[2]) return StatusNullPointer;
    yuv::RGBToYUV_P3Rows(pSrc[0], pSrc[1], pSrc[2], pDst[0], pDst[1], pDst[2], roi.width, roi.height, srcStep,
                         dstStep, HostIsa());
    return StatusOk;
}

}  // extern "C"
