// YCbCr 4:1:1 to BGR: the exports, each with its check order (nothing written
// on failure). Every pixel is decoded, the remainder after the last whole
// group too. The decoding itself is the decoders' table (decode_plans.h).
//
// A null srcStep array gives StatusNullPointer after every other check: the
// array is read for every plane.
#include "ycbcr_decode/decode_exports.h"

using namespace moxcc;
using namespace moxcc::ycbcr_decode;

namespace {

template <Decoder D>
Status PlanesToPixels(const uint8_t* const* src, const int32_t* srcStep, uint8_t* dst, int32_t dstStep, RoiSize roi,
                      uint8_t alpha = 0) {
    return Decoded<D>(
        Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), MinSize(roi, 4, 1), NotNull(srcStep)), roi,
        [&] { return std::pair{Planes(src, srcStep), Pixels(dst, dstStep)}; }, alpha);
}

}  // namespace

extern "C" {

MOXCC_API Status moxiYCbCr411ToBGR_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize) {
    return PlanesToPixels<Decoder::kYCbCr411ToBGR_8u_P3C3R>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiYCbCr411ToBGR_8u_P3C4R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize, uint8_t alphaValue) {
    return PlanesToPixels<Decoder::kYCbCr411ToBGR_8u_P3C4R>(src, srcStep, dst, dstStep, roiSize, alphaValue);
}

}  // extern "C"
