// YCbCr and YCrCb 4:2:0 to RGB and BGR: the exports, each with its check
// order (nothing written on failure). Only whole 2 x 2 blocks are decoded;
// an odd size gives StatusOddSize. The decoding itself is the decoders'
// table (decode_plans.h).
//
// The planar exports also refuse a null srcStep array (StatusNullPointer,
// after every other check): the array is read for every plane.
#include "ycbcr_decode/decode_exports.h"

using namespace moxcc;
using namespace moxcc::ycbcr_decode;

namespace {

// Semi-planar sources; `sizeFirst`: the size is tested before the pointers.
template <Decoder D>
Status SemiPlanarToPixels(bool sizeFirst, const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                          int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roi, uint8_t alpha = 0) {
    // The order picks the status when several arguments are bad: with a null srcY and a width of
    // 0, sizeFirst reports the size, otherwise the null pointer. The minimum of 1 x 1 is smaller
    // than a whole block, so a 1 x 1 image gets past these checks and meets the odd-size rule
    // instead; of 5 x 3 pixels, 4 x 2 are decoded.
    const Status checks = sizeFirst ? Checks(MinSize(roi, 1, 1), NotNull(srcY), NotNull(srcUV), NotNull(dst))
                                    : Checks(NotNull(srcY), NotNull(srcUV), NotNull(dst), MinSize(roi, 1, 1));
    // The checks are already reduced to one status here, while the views come as a callable for
    // Decoded to run. It captures the parameters by reference, so it has to run before this call
    // returns.
    return Decoded<D>(checks, roi, [&] {
        // Source first, destination second. The luma plane and the interleaved chroma plane keep
        // separate steps.
        return std::pair{SemiPlanar420(srcY, srcYStep, srcUV, srcUVStep), Pixels(dst, dstStep)};
    }, alpha);
}

// Planar sources, a step each.
template <Decoder D>
Status PlanesToPixels(const uint8_t* const* src, const int32_t* srcStep, uint8_t* dst, int32_t dstStep, RoiSize roi,
                      uint8_t alpha = 0) {
    // src is tested before its three entries because those are read through it. The size sits
    // between: a null src[1] with a height of 0 reports the size, while a null dst with the same
    // height reports the null pointer. srcStep is dereferenced when the callable builds the
    // planes, so its test has to be in this list.
    return Decoded<D>(
        Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNull(srcStep)), roi,
        [&] { return std::pair{Planes420(src, srcStep), Pixels(dst, dstStep)}; }, alpha);
}

}  // namespace

extern "C" {

// The three-channel exports pass no alpha, so the helper's default of 0 goes to Decoded. The false
// puts the pointer tests ahead of the size.
MOXCC_API Status moxiYCbCr420ToBGR_8u_P2C3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize) {
    return SemiPlanarToPixels<Decoder::kYCbCr420ToBGR_8u_P2C3R>(false, srcY, srcYStep, srcUV, srcUVStep, dst, dstStep,
                                                               roiSize);
}
MOXCC_API Status moxiYCbCr420ToRGB_8u_P2C3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize) {
    return SemiPlanarToPixels<Decoder::kYCbCr420ToRGB_8u_P2C3R>(false, srcY, srcYStep, srcUV, srcUVStep, dst, dstStep,
                                                               roiSize);
}
// The parameters match those of the YCbCr exports and srcUV is passed on unswapped; the decoder
// constant alone carries the other chroma order. The signatures agree, so a mixed-up constant
// would still compile.
MOXCC_API Status moxiYCrCb420ToBGR_8u_P2C3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize) {
    return SemiPlanarToPixels<Decoder::kYCrCb420ToBGR_8u_P2C3R>(false, srcY, srcYStep, srcUV, srcUVStep, dst, dstStep,
                                                               roiSize);
}
MOXCC_API Status moxiYCrCb420ToRGB_8u_P2C3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize) {
    return SemiPlanarToPixels<Decoder::kYCrCb420ToRGB_8u_P2C3R>(false, srcY, srcYStep, srcUV, srcUVStep, dst, dstStep,
                                                               roiSize);
}
// alphaValue goes through to Decoded as given; no check looks at it, so any byte is accepted.
MOXCC_API Status moxiYCbCr420ToBGR_8u_P2C4R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                            uint8_t alphaValue) {
    return SemiPlanarToPixels<Decoder::kYCbCr420ToBGR_8u_P2C4R>(false, srcY, srcYStep, srcUV, srcUVStep, dst, dstStep,
                                                               roiSize, alphaValue);
}
MOXCC_API Status moxiYCbCr420ToRGB_8u_P2C4R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                            uint8_t alphaValue) {
    return SemiPlanarToPixels<Decoder::kYCbCr420ToRGB_8u_P2C4R>(false, srcY, srcYStep, srcUV, srcUVStep, dst, dstStep,
                                                               roiSize, alphaValue);
}
// This export and its RGB sibling below pass true and report a bad size before a null pointer,
// unlike the other semi-planar exports. With srcUV null and a 0 x 0 size, this one returns the
// size status where moxiYCbCr420ToBGR_8u_P2C4R returns StatusNullPointer. Callers can observe the
// difference, so the flag must survive any merging of these wrappers.
MOXCC_API Status moxiYCrCb420ToBGR_8u_P2C4R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                            uint8_t alphaValue) {
    return SemiPlanarToPixels<Decoder::kYCrCb420ToBGR_8u_P2C4R>(true, srcY, srcYStep, srcUV, srcUVStep, dst, dstStep,
                                                               roiSize, alphaValue);
}
MOXCC_API Status moxiYCrCb420ToRGB_8u_P2C4R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                            uint8_t alphaValue) {
    return SemiPlanarToPixels<Decoder::kYCrCb420ToRGB_8u_P2C4R>(true, srcY, srcYStep, srcUV, srcUVStep, dst, dstStep,
                                                               roiSize, alphaValue);
}

// src[3] and srcStep[3] are plain pointers to the compiler, so the bounds are a promise by the
// caller: both arrays must hold three entries. The checks can tell a null array, not a short one.
MOXCC_API Status moxiYCbCr420ToBGR_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize) {
    return PlanesToPixels<Decoder::kYCbCr420ToBGR_8u_P3C3R>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiYCbCr420ToRGB_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize) {
    return PlanesToPixels<Decoder::kYCbCr420ToRGB_8u_P3C3R>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiYCbCr420ToBGR_8u_P3C4R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize, uint8_t alphaValue) {
    return PlanesToPixels<Decoder::kYCbCr420ToBGR_8u_P3C4R>(src, srcStep, dst, dstStep, roiSize, alphaValue);
}
// The planes go on in the caller's order; nothing is swapped here, and the decoder constant
// settles how the two chroma entries are taken.
MOXCC_API Status moxiYCrCb420ToRGB_8u_P3C4R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize, uint8_t alphaValue) {
    return PlanesToPixels<Decoder::kYCrCb420ToRGB_8u_P3C4R>(src, srcStep, dst, dstStep, roiSize, alphaValue);
}
// Differs from moxiYCbCr420ToBGR_8u_P3C3R in the decoder constant alone. Checks, views and the
// alpha default are shared, so a change in PlanesToPixels reaches both.
MOXCC_API Status moxiYCbCr420ToBGR_709CSC_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                   uint8_t* dst, int32_t dstStep, RoiSize roiSize) {
    return PlanesToPixels<Decoder::kYCbCr420ToBGR_709CSC_8u_P3C3R>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiYCbCr420ToBGR_709HDTV_8u_P3C4R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                    uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                                    uint8_t alphaValue) {
    return PlanesToPixels<Decoder::kYCbCr420ToBGR_709HDTV_8u_P3C4R>(src, srcStep, dst, dstStep, roiSize, alphaValue);
}
MOXCC_API Status moxiYCrCb420ToBGR_Filter_8u_P3C4R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                   uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                                   uint8_t alphaValue) {
    return PlanesToPixels<Decoder::kYCrCb420ToBGR_Filter_8u_P3C4R>(src, srcStep, dst, dstStep, roiSize, alphaValue);
}

}  // extern "C"
