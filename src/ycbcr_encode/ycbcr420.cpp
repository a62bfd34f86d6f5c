// RGB/BGR -> YCbCr 4:2:0 with the BT.601 video set, and the driver shared by
// every 4:2:0 encoder.
#include "ycbcr_encode/ycbcr420.h"

namespace moxcc::ycbcr_encode {

void Convert420(Kernel420 kernel, const uint8_t* src, int32_t srcStep, const Planes420& dst, int width, int height,
                Isa isa) {
    // Which forms: fixed per kernel (no processor question in these families).
    // Which code: base or AVX-512 kernels, the same bytes.
    const RowPair420Fn rowPair = Pick(isa, base::Encode420RowPair, avx512::Encode420RowPair, avx512vbmi::Encode420RowPair)(kernel);
    for (int j = 0; j < height / 2; ++j) {
        const ptrdiff_t r = 2 * static_cast<ptrdiff_t>(j);
        rowPair(src + r * srcStep, src + (r + 1) * srcStep, dst.y + r * dst.yStep, dst.y + (r + 1) * dst.yStep,
                dst.cb + j * dst.cbStep, dst.cr + j * dst.crStep, width);
    }
}

namespace {
// Only whole 2x2 blocks are converted; an odd width or height is reported.
Status SizeStatus(RoiSize roi) { return (roi.width | roi.height) & 1 ? StatusOddSize : StatusOk; }
bool NoPlane(uint8_t* const dst[3]) { return !dst[0] || !dst[1] || !dst[2]; }
}  // namespace

Status Encode420P3(Kernel420 kernel, Checks420P3 checks, PlaneOrder420 order, const uint8_t* src, int32_t srcStep,
                   uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roi) {
    if (!src || !dst) return StatusNullPointer;
    if (!checks.planesAfterSize && NoPlane(dst)) return StatusNullPointer;
    if (roi.width < checks.minSize || roi.height < checks.minSize) return StatusBadSize;
    if (checks.planesAfterSize && NoPlane(dst)) return StatusNullPointer;
    if (!dstStep) return StatusNullPointer;  // never dereference a missing step array
    const int c = order == PlaneOrder420::kCbCr ? 1 : 2;  // the caller's plane that takes Cb
    const Planes420 planes = {dst[0], dstStep[0], dst[c], dstStep[c], dst[3 - c], dstStep[3 - c]};
    Convert420(kernel, src, srcStep, planes, roi.width, roi.height, HostIsa());
    return SizeStatus(roi);
}

Status Encode420P2(Kernel420 kernel, int minSize, const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                   int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roi) {
    if (!dstY || !dstUV || !src) return StatusNullPointer;
    if (roi.width < minSize || roi.height < minSize) return StatusBadSize;
    const Planes420 planes = {dstY, dstYStep, dstUV, dstUVStep, dstUV + 1, dstUVStep};
    Convert420(kernel, src, srcStep, planes, roi.width, roi.height, HostIsa());
    return SizeStatus(roi);
}

}  // namespace moxcc::ycbcr_encode

using moxcc::ycbcr_encode::Encode420P2;
using moxcc::ycbcr_encode::Encode420P3;
using moxcc::ycbcr_encode::Kernel420;
using moxcc::ycbcr_encode::kPlanesThen2x2;
using moxcc::ycbcr_encode::PlaneOrder420;

namespace {
constexpr moxcc::ycbcr_encode::Checks420P3 kSize1x1ThenPlanes = {1, true};
}  // namespace

// Y from 16-bit floored products; chroma of each 2x2 block from its sums, the
// last columns past 16 * floor(width / 16) in the exact form.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                       const int32_t dstStep[3], RoiSize roi) {
    return Encode420P3(Kernel420::kBGRToYCbCr420_C3P3Rows, kPlanesThen2x2, PlaneOrder420::kCbCr, src, srcStep, dst,
                       dstStep, roi);
}

// As moxiBGRToYCbCr420_8u_C3P3R with Cr in plane 1 and Cb in plane 2.
extern "C" MOXCC_API Status moxiBGRToYCrCb420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                       const int32_t dstStep[3], RoiSize roi) {
    return Encode420P3(Kernel420::kBGRToYCbCr420_C3P3Rows, kPlanesThen2x2, PlaneOrder420::kCrCb, src, srcStep, dst,
                       dstStep, roi);
}

// Four-byte BGR pixels (fourth byte ignored), forms as the C3 export.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roi) {
    return Encode420P3(Kernel420::kBGRToYCbCr420_AC4P3Rows, kPlanesThen2x2, PlaneOrder420::kCbCr, src, srcStep, dst,
                       dstStep, roi);
}

// As moxiBGRToYCbCr420_8u_AC4P3R with Cr in plane 1 and Cb in plane 2.
extern "C" MOXCC_API Status moxiBGRToYCrCb420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roi) {
    return Encode420P3(Kernel420::kBGRToYCbCr420_AC4P3Rows, kPlanesThen2x2, PlaneOrder420::kCrCb, src, srcStep, dst,
                       dstStep, roi);
}

// RGB pixels; the minimum size is 1x1 and the planes are tested after it.
extern "C" MOXCC_API Status moxiRGBToYCbCr420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                       const int32_t dstStep[3], RoiSize roi) {
    return Encode420P3(Kernel420::kRGBToYCbCr420_C3P3Rows, kSize1x1ThenPlanes, PlaneOrder420::kCbCr, src, srcStep, dst,
                       dstStep, roi);
}

// Four-byte RGB pixels (fourth byte ignored), Cr in plane 1 and Cb in plane 2.
extern "C" MOXCC_API Status moxiRGBToYCrCb420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roi) {
    return Encode420P3(Kernel420::kRGBToYCrCb420_AC4P3Rows, kPlanesThen2x2, PlaneOrder420::kCrCb, src, srcStep, dst,
                       dstStep, roi);
}

// Y plane and interleaved CbCr plane; 16-bit rounded products below
// 16 * floor(width / 16), exact form after.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_8u_C3P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                       int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                       RoiSize roi) {
    return Encode420P2(Kernel420::kBGRToYCbCr420_C3P2Rows, 1, src, srcStep, dstY, dstYStep, dstUV, dstUVStep, roi);
}

// Four-byte BGR pixels; rounded products below 8 * floor(width / 8).
extern "C" MOXCC_API Status moxiBGRToYCbCr420_8u_AC4P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                        int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                        RoiSize roi) {
    return Encode420P2(Kernel420::kBGRToYCbCr420_AC4P2Rows, 1, src, srcStep, dstY, dstYStep, dstUV, dstUVStep, roi);
}

// Four-byte RGB pixels; rounded products below 8 * floor(width / 8).
extern "C" MOXCC_API Status moxiRGBToYCbCr420_8u_C4P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                       int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                       RoiSize roi) {
    return Encode420P2(Kernel420::kRGBToYCbCr420_C4P2Rows, 1, src, srcStep, dstY, dstYStep, dstUV, dstUVStep, roi);
}

// RGB pixels; every block in the 32-bit Q14 form (exact products, truncated).
extern "C" MOXCC_API Status moxiRGBToYCbCr420_8u_C3P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                       int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                       RoiSize roi) {
    return Encode420P2(Kernel420::kRGBToYCbCr420_C3P2Rows, 1, src, srcStep, dstY, dstYStep, dstUV, dstUVStep, roi);
}
