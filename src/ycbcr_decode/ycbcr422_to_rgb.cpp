// 4:2:2 to RGB and BGR, packed sources and sources or destinations of planes:
// the exports, each with its check order (nothing written on failure). The
// decoding itself is the decoders' table (decode_plans.h).
//
// The planar-source exports also refuse a null srcStep array
// (StatusNullPointer, after every other check): the array is read for every
// plane.
#include "ycbcr_decode/decode_exports.h"

using namespace moxcc;
using namespace moxcc::ycbcr_decode;

namespace {

// Packed pixel pairs to interleaved pixels; minimum width 1 (or 2).
template <Decoder D>
Status PackedToPixels(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roi,
                      uint8_t alpha = 0, int minWidth = 1) {
    // The lambda runs only when Decoded calls it, and gives the source side first, then the
    // destination. `alpha` comes before `minWidth`, so a caller that needs another minimum must
    // spell out the alpha too. With the defaults a 1x1 image passes and a width of 0 is refused.
    return Decoded<D>(Checks(NotNull(src), NotNull(dst), MinSize(roi, minWidth, 1)), roi,
                      [&] { return std::pair{Pixels(src, srcStep), Pixels(dst, dstStep)}; }, alpha);
}

// Planes Y, Cb, Cr (a step each) to interleaved pixels; the odd last pixel is
// left. The pointers are tested in the order src, src[0], dst, src[1], src[2]:
// all give the same status, so the vocabulary's order serves.
template <Decoder D>
Status PlanesToPixels(const uint8_t* const* src, const int32_t* srcStep, uint8_t* dst, int32_t dstStep,
                      RoiSize roi) {
    // NotNull(src) has to precede NotNullPlanes<3>(src), which looks at the entries of that array.
    // With the step array tested last, a width of 1 together with a null srcStep reports the size.
    // The lambda puts off Planes(src, srcStep) until Decoded asks for the images; built as a plain
    // argument, the pair would read both arrays even when a check had failed.
    return Decoded<D>(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), MinSize(roi, 2, 1), NotNull(srcStep)),
                      roi, [&] { return std::pair{Planes(src, srcStep), Pixels(dst, dstStep)}; });
}

// Packed pixel pairs to planes R, G, B.
template <Decoder D>
Status PackedToPlanes(const uint8_t* src, int32_t srcStep, uint8_t* const* dst, int32_t dstStep, RoiSize roi) {
    // Here the size is tested before the plane pointers, the reverse of PlanesToPixels: a zero
    // width together with a null dst[1] reports the size, not the pointer. dstStep is a single
    // value shared by the three planes, so there is no step array to test.
    return Decoded<D>(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(dst)), roi,
                      [&] { return std::pair{Pixels(src, srcStep), OutPlanes(dst, dstStep)}; });
}

}  // namespace

extern "C" {

// The one packed export that asks for a width of 2; a width of 1 passes the size check of the
// others. The 0 is the alpha, written out only to reach the minWidth argument.
MOXCC_API Status moxiYCbCr422ToBGR_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize) {
    return PackedToPixels<Decoder::kYCbCr422ToBGR_8u_C2C3R>(src, srcStep, dst, dstStep, roiSize, 0, 2);
}
MOXCC_API Status moxiYCbCr422ToRGB_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize) {
    return PackedToPixels<Decoder::kYCbCr422ToRGB_8u_C2C3R>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiYCrCb422ToBGR_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize) {
    return PackedToPixels<Decoder::kYCrCb422ToBGR_8u_C2C3R>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiYCrCb422ToRGB_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize) {
    return PackedToPixels<Decoder::kYCrCb422ToRGB_8u_C2C3R>(src, srcStep, dst, dstStep, roiSize);
}
// The source byte order is chosen by the Decoder argument alone; parameters and checks are those
// of the YCbCr and YCrCb exports, so a wrong enumerator would still compile and pass every check.
MOXCC_API Status moxiCbYCr422ToRGB_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize) {
    return PackedToPixels<Decoder::kCbYCr422ToRGB_8u_C2C3R>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiCbYCr422ToBGR_709HDTV_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                    int32_t dstStep, RoiSize roiSize) {
    return PackedToPixels<Decoder::kCbYCr422ToBGR_709HDTV_8u_C2C3R>(src, srcStep, dst, dstStep, roiSize);
}
// minWidth keeps its default, so a width of 1 is accepted here although the three-byte form of the
// same conversion needs 2.
MOXCC_API Status moxiYCbCr422ToBGR_8u_C2C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize, uint8_t alphaValue) {
    return PackedToPixels<Decoder::kYCbCr422ToBGR_8u_C2C4R>(src, srcStep, dst, dstStep, roiSize, alphaValue);
}
MOXCC_API Status moxiYCbCr422ToRGB_8u_C2C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize, uint8_t alphaValue) {
    return PackedToPixels<Decoder::kYCbCr422ToRGB_8u_C2C4R>(src, srcStep, dst, dstStep, roiSize, alphaValue);
}
MOXCC_API Status moxiYCrCb422ToBGR_8u_C2C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize, uint8_t alphaValue) {
    return PackedToPixels<Decoder::kYCrCb422ToBGR_8u_C2C4R>(src, srcStep, dst, dstStep, roiSize, alphaValue);
}
MOXCC_API Status moxiYCrCb422ToRGB_8u_C2C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize, uint8_t alphaValue) {
    return PackedToPixels<Decoder::kYCrCb422ToRGB_8u_C2C4R>(src, srcStep, dst, dstStep, roiSize, alphaValue);
}
// The plain CbYCr exports do not mirror each other: four-byte output is BGR, three-byte output is
// RGB.
MOXCC_API Status moxiCbYCr422ToBGR_8u_C2C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize, uint8_t alphaValue) {
    return PackedToPixels<Decoder::kCbYCr422ToBGR_8u_C2C4R>(src, srcStep, dst, dstStep, roiSize, alphaValue);
}
MOXCC_API Status moxiCbYCr422ToBGR_709HDTV_8u_C2C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                    int32_t dstStep, RoiSize roiSize, uint8_t alphaValue) {
    return PackedToPixels<Decoder::kCbYCr422ToBGR_709HDTV_8u_C2C4R>(src, srcStep, dst, dstStep, roiSize, alphaValue);
}

// The [3] of a parameter is not enforced by the compiler, so the caller must supply three entries
// in both arrays. A width of 5 converts pixels 0 to 3 and leaves pixel 4; a width of 1 holds no
// whole pair and is refused.
MOXCC_API Status moxiYCbCr422ToBGR_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize) {
    return PlanesToPixels<Decoder::kYCbCr422ToBGR_8u_P3C3R>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiYCbCr422ToRGB_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize) {
    return PlanesToPixels<Decoder::kYCbCr422ToRGB_8u_P3C3R>(src, srcStep, dst, dstStep, roiSize);
}
// One dstStep serves R, G and B, unlike the planar sources above, which take a step for each
// plane.
MOXCC_API Status moxiYCbCr422ToRGB_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                            int32_t dstStep, RoiSize roiSize) {
    return PackedToPlanes<Decoder::kYCbCr422ToRGB_8u_C2P3R>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiYCrCb422ToRGB_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                            int32_t dstStep, RoiSize roiSize) {
    return PackedToPlanes<Decoder::kYCrCb422ToRGB_8u_C2P3R>(src, srcStep, dst, dstStep, roiSize);
}

}  // extern "C"
