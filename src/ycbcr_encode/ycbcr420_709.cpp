// BGR -> YCbCr and YCrCb 4:2:0 with the BT.709 sets (Bt709Csc, Bt709Hdtv).
// Every export needs at least 2x2 and tests its plane pointers first.
#include "ycbcr_encode/ycbcr420.h"

using moxcc::ycbcr_encode::Encode420P2;
using moxcc::ycbcr_encode::Encode420P3;
using moxcc::ycbcr_encode::Kernel420;
using moxcc::ycbcr_encode::kPlanesThen2x2;
using moxcc::ycbcr_encode::PlaneOrder420;

// Four-byte BGR to Y and CbCr: 16-bit Y, chroma with subtracted magnitudes and
// offset 16400 below 8 * floor(width / 8), exact Bt709Csc after.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_AC4P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                               int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                               RoiSize roi) {
    return Encode420P2(Kernel420::kBGRToYCbCr420_709CSC_AC4P2Rows, 2, src, srcStep, dstY, dstYStep, dstUV, dstUVStep,
                       roi);
}

// Four-byte BGR to Y, Cb, Cr: 16-bit Y, signed chroma weights with offset
// 16448 below 8 * floor(width / 8), exact Bt709Csc after.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_AC4P3R(const uint8_t* src, int32_t srcStep,
                                                               uint8_t* const dst[3], const int32_t dstStep[3],
                                                               RoiSize roi) {
    return Encode420P3(Kernel420::kBGRToYCbCr420_709CSC_AC4P3Rows, kPlanesThen2x2, PlaneOrder420::kCbCr, src, srcStep,
                       dst, dstStep, roi);
}

// Three-byte BGR to Y and CbCr: 16-bit Y, subtracted chroma with offset 16448
// below 16 * floor(width / 16), exact Bt709Csc after.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_C3P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                              int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                              RoiSize roi) {
    return Encode420P2(Kernel420::kBGRToYCbCr420_709CSC_C3P2Rows, 2, src, srcStep, dstY, dstYStep, dstUV, dstUVStep,
                       roi);
}

// Three-byte BGR to Y, Cb, Cr: forms as the C3 two-plane export.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_C3P3R(const uint8_t* src, int32_t srcStep,
                                                              uint8_t* const dst[3], const int32_t dstStep[3],
                                                              RoiSize roi) {
    return Encode420P3(Kernel420::kBGRToYCbCr420_709CSC_C3P3Rows, kPlanesThen2x2, PlaneOrder420::kCbCr, src, srcStep,
                       dst, dstStep, roi);
}

// Four-byte BGR to Y, Cb, Cr with Bt709Hdtv: 16-bit Y, halved signed chroma
// weights (shift 6) below 8 * floor(width / 8), exact after; every output
// clamped to 1..254.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_709HDTV_8u_AC4P3R(const uint8_t* src, int32_t srcStep,
                                                                uint8_t* const dst[3], const int32_t dstStep[3],
                                                                RoiSize roi) {
    return Encode420P3(Kernel420::kBGRToYCbCr420_709HDTV_AC4P3Rows, kPlanesThen2x2, PlaneOrder420::kCbCr, src, srcStep,
                       dst, dstStep, roi);
}

// As moxiBGRToYCbCr420_709CSC_8u_AC4P3R with Cr in plane 1 and Cb in plane 2.
extern "C" MOXCC_API Status moxiBGRToYCrCb420_709CSC_8u_AC4P3R(const uint8_t* src, int32_t srcStep,
                                                               uint8_t* const dst[3], const int32_t dstStep[3],
                                                               RoiSize roi) {
    return Encode420P3(Kernel420::kBGRToYCbCr420_709CSC_AC4P3Rows, kPlanesThen2x2, PlaneOrder420::kCrCb, src, srcStep,
                       dst, dstStep, roi);
}

// As moxiBGRToYCbCr420_709CSC_8u_C3P3R with Cr in plane 1 and Cb in plane 2.
extern "C" MOXCC_API Status moxiBGRToYCrCb420_709CSC_8u_C3P3R(const uint8_t* src, int32_t srcStep,
                                                              uint8_t* const dst[3], const int32_t dstStep[3],
                                                              RoiSize roi) {
    return Encode420P3(Kernel420::kBGRToYCbCr420_709CSC_C3P3Rows, kPlanesThen2x2, PlaneOrder420::kCrCb, src, srcStep,
                       dst, dstStep, roi);
}
