// v210 to grey, BGR and RGB: the kernel sets, the drivers and the exports
// (checks in their order, nothing written on failure). Steps count elements:
// words of the source, 16-bit elements of the destination.
#include "common/checks.h"
#include "moxcc.h"
#include "ycbcr_decode/v210_forms.h"

namespace moxcc::ycbcr_decode::v210 {

constexpr KernelSets<V210Kernels> kV210Kernels = {
    .base = {.gray = base::V210ToGrayRow, .bgr = base::V210ToBgrRow, .rgb = base::V210ToRgbRow},
    .avx512 = {.gray = avx512::V210ToGrayRow, .bgr = avx512::V210ToBgrRow, .rgb = avx512::V210ToRgbRow},
};

void YUV422v210ToGray_709HDTV_32u16u_C3C1(const Image<In, Out>& img, Isa isa) {
    RunRows(kV210Kernels.Select(isa).gray, img);
}
void YUV422v210ToBGR_709HDTV_32u16u_C3(const Image<In, Out>& img, Isa isa) {
    RunRows(kV210Kernels.Select(isa).bgr, img);
}
void YUV422v210ToRGB_709HDTV_32u16u_C3(const Image<In, Out>& img, Isa isa) {
    RunRows(kV210Kernels.Select(isa).rgb, img);
}

}  // namespace moxcc::ycbcr_decode::v210

using namespace moxcc;

namespace {

// src, dst null: StatusNullPointer; width, height, srcStep, dstStep below 1:
// StatusBadSize (a step is a size here, never compared with the width).
template <auto Driver>
Status V210Export(const uint32_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), Require(StatusBadSize, [=] { return srcStep >= 1; }),
                          Require(StatusBadSize, [=] { return dstStep >= 1; })),
                   [&](Isa isa) {
                       Driver({.src = {.plane = {PlaneOfElementStep(src, srcStep)}},
                               .dst = {.plane = {PlaneOfElementStep(dst, dstStep)}},
                               .width = roi.width,
                               .height = roi.height},
                              isa);
                   });
}

}  // namespace

extern "C" {

MOXCC_API Status moxiYUV422v210ToGray_709HDTV_32u16u_C3C1(const uint32_t* src, int32_t srcStep, uint16_t* dst,
                                                          int32_t dstStep, RoiSize roiSize) {
    return V210Export<ycbcr_decode::v210::YUV422v210ToGray_709HDTV_32u16u_C3C1>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiYUV422v210ToBGR_709HDTV_32u16u_C3(const uint32_t* src, int32_t srcStep, uint16_t* dst,
                                                       int32_t dstStep, RoiSize roiSize) {
    return V210Export<ycbcr_decode::v210::YUV422v210ToBGR_709HDTV_32u16u_C3>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiYUV422v210ToRGB_709HDTV_32u16u_C3(const uint32_t* src, int32_t srcStep, uint16_t* dst,
                                                       int32_t dstStep, RoiSize roiSize) {
    return V210Export<ycbcr_decode::v210::YUV422v210ToRGB_709HDTV_32u16u_C3>(src, srcStep, dst, dstStep, roiSize);
}

}  // extern "C"
