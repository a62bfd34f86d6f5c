// YCbCr 4:4:4 to RGB and BGR: the exports, each with its check order (nothing
// written on failure). The decoding itself is the decoders' table
// (decode_plans.h).
#include "ycbcr_decode/decode_exports.h"

using namespace moxcc;
using namespace moxcc::ycbcr_decode;

namespace {

// Planes Y, Cb, Cr with one step to interleaved pixels.
template <Decoder D>
Status PlanesToPixels(Status checks, const uint8_t* const* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                      RoiSize roi, uint8_t alpha = 0) {
    // The status arrives ready made because the callers test in different orders; the lambda
    // leaves the building of both sides to Decoded. One srcStep covers the three planes, so there
    // is no step array to test for null. Callers with three-byte pixels leave alpha at 0.
    return Decoded<D>(checks, roi, [&] { return std::pair{Planes(src, srcStep), Pixels(dst, dstStep)}; }, alpha);
}

// The order of the P3 exports but P3C4R's and P3R's: every pointer, then the size.
Status PointersFirst(const uint8_t* const* src, const uint8_t* dst, RoiSize roi) {
    // NotNull(src) comes before NotNullPlanes<3>(src), which needs the array itself. With the size
    // last, a zero width together with a null src[2] gives the null-pointer status.
    return Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), MinSize(roi, 1, 1));
}

}  // namespace

extern "C" {

// A 1x1 image is enough, since 4:4:4 has its own chroma sample for every pixel and no pairs to
// complete.
MOXCC_API Status moxiYCbCrToBGR_709CSC_8u_P3C3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                                int32_t dstStep, RoiSize roiSize) {
    return PlanesToPixels<Decoder::kYCbCrToBGR_709CSC_8u_P3C3R>(PointersFirst(src, dst, roiSize), src, srcStep, dst,
                                                                dstStep, roiSize);
}

MOXCC_API Status moxiYCbCrToBGR_709CSC_8u_P3C4R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                                int32_t dstStep, RoiSize roiSize, uint8_t alphaValue) {
    return PlanesToPixels<Decoder::kYCbCrToBGR_709CSC_8u_P3C4R>(PointersFirst(src, dst, roiSize), src, srcStep, dst,
                                                                dstStep, roiSize, alphaValue);
}

MOXCC_API Status moxiYCbCrToBGR_8u_P3C3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                         int32_t dstStep, RoiSize roiSize) {
    return PlanesToPixels<Decoder::kYCbCrToBGR_8u_P3C3R>(PointersFirst(src, dst, roiSize), src, srcStep, dst, dstStep,
                                                         roiSize);
}

// Same check order as the three-byte form; alphaValue is passed through to Decoded, and any byte
// value is accepted.
MOXCC_API Status moxiYCbCrToBGR_8u_P3C4R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                         int32_t dstStep, RoiSize roiSize, uint8_t alphaValue) {
    return PlanesToPixels<Decoder::kYCbCrToBGR_8u_P3C4R>(PointersFirst(src, dst, roiSize), src, srcStep, dst, dstStep,
                                                         roiSize, alphaValue);
}

MOXCC_API Status moxiYCbCrToRGB_8u_P3C3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                         int32_t dstStep, RoiSize roiSize) {
    return PlanesToPixels<Decoder::kYCbCrToRGB_8u_P3C3R>(PointersFirst(src, dst, roiSize), src, srcStep, dst, dstStep,
                                                         roiSize);
}

// Does not use PointersFirst: the size is tested before the plane pointers, so a zero width with a
// null src[1] reports the size here, but the null pointer in the two BGR exports with alpha.
// Routing it through PointersFirst would change the status callers get.
MOXCC_API Status moxiYCbCrToRGB_8u_P3C4R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                         int32_t dstStep, RoiSize roiSize, uint8_t alphaValue) {
    return PlanesToPixels<Decoder::kYCbCrToRGB_8u_P3C4R>(
        Checks(NotNull(src), NotNull(dst), MinSize(roiSize, 1, 1), NotNullPlanes<3>(src)), src, srcStep, dst, dstStep,
        roiSize, alphaValue);
}

// Calls Decoded directly, since PlanesToPixels builds an interleaved destination. Both arrays are
// tested before the entries of either, with the size in between. Each side has one step for its
// three planes.
MOXCC_API Status moxiYCbCrToRGB_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                       int32_t dstStep, RoiSize roiSize) {
    return Decoded<Decoder::kYCbCrToRGB_8u_P3R>(
        Checks(NotNull(src), NotNull(dst), MinSize(roiSize, 1, 1), NotNullPlanes<3>(dst), NotNullPlanes<3>(src)),
        roiSize, [&] { return std::pair{Planes(src, srcStep), OutPlanes(dst, dstStep)}; });
}

// Interleaved on both sides, so two pointers and the size are all there is to test. No alpha is
// taken from the caller or passed to Decoded.
MOXCC_API Status moxiYCbCrToRGB_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        RoiSize roiSize) {
    return Decoded<Decoder::kYCbCrToRGB_8u_AC4R>(Checks(NotNull(src), NotNull(dst), MinSize(roiSize, 1, 1)), roiSize,
                                                 [&] { return std::pair{Pixels(src, srcStep), Pixels(dst, dstStep)}; });
}

// Same checks and image description as the four-byte form; only the Decoder argument sets the
// pixel size apart, so the caller's buffers must match it.
MOXCC_API Status moxiYCbCrToRGB_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                       RoiSize roiSize) {
    return Decoded<Decoder::kYCbCrToRGB_8u_C3R>(Checks(NotNull(src), NotNull(dst), MinSize(roiSize, 1, 1)), roiSize,
                                                [&] { return std::pair{Pixels(src, srcStep), Pixels(dst, dstStep)}; });
}

}  // extern "C"
