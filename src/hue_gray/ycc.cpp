// RGB <-> photographic YCC: the kernel sets, the drivers and the exports
// (checks: src, dst, width, height; nothing written on failure).
#include "hue_gray/ycc_forms.h"
#include "moxcc.h"

namespace moxcc::hue_gray {

namespace {

// The VBMI code path: the 8-bit kernels, whose byte layouts move by vpermb.
template <class T>
constexpr std::optional<YccKernels<T>> VbmiSet() {
    // The discarded branch is not instantiated, so the other sample types never refer to
    // avx512vbmi rows, which are instantiated for uint8_t alone.
    if constexpr (std::is_same_v<T, uint8_t>) {
        return YccKernels<T>{.toYccC3 = avx512vbmi::RGBToYCCRow<T, 3>,
                             .toYccAC4 = avx512vbmi::RGBToYCCRow<T, 4>,
                             .toRgbC3 = avx512vbmi::YCCToRGBRow<T, 3>,
                             .toRgbAC4 = avx512vbmi::YCCToRGBRow<T, 4>};
    } else {
        return std::nullopt;
    }
}

// The row templates are only declared here, so a new sample type also needs its MOXCC_YCC_ROWS
// line in the base and AVX-512 sources or these addresses do not link.
template <class T>
constexpr KernelSets<YccKernels<T>> kYccKernels = {
    .base = {.toYccC3 = base::RGBToYCCRow<T, 3>,
             .toYccAC4 = base::RGBToYCCRow<T, 4>,
             .toRgbC3 = base::YCCToRGBRow<T, 3>,
             .toRgbAC4 = base::YCCToRGBRow<T, 4>},
    .avx512 = {.toYccC3 = avx512::RGBToYCCRow<T, 3>,
               .toYccAC4 = avx512::RGBToYCCRow<T, 4>,
               .toRgbC3 = avx512::YCCToRGBRow<T, 3>,
               .toRgbAC4 = avx512::YCCToRGBRow<T, 4>},
    .avx512vbmi = VbmiSet<T>(),
};

// Source and destination sharing memory other than in place take the base
// rows: pixel by pixel from the first row (the 16s rule's groups of four
// each read before they are written), the order the vector blocks give only
// between separate buffers.
template <class T, int kChannels, Fourth kAlpha>
void Run(RowKernel<T, T> YccKernels<T>::*kernel, const Interleaved2<T>& img, Isa isa) {
    // The last argument counts the samples written per destination pixel: 3 for C3, 4 for AC4 with
    // a zeroed fourth, 3 for AC4 with a kept one.
    const bool apart = !SharesMemory(img, kChannels, kChannels, kAlpha == Fourth::kZero ? kChannels : 3);
    // Both arms apply the same member pointer, so the fallback changes the code path but not the
    // conversion; with shared memory `isa` has no effect.
    RunRows(apart ? kYccKernels<T>.Select(isa).*kernel : kYccKernels<T>.base.*kernel, img);
}

}  // namespace

template <class T, int kChannels>
void RGBToYCC(const Interleaved2<T>& img, Isa isa) {
    // The alpha rule passed here only feeds the overlap test. The rows read kToYccAlpha
    // themselves, so the two must stay the same constant.
    Run<T, kChannels, kToYccAlpha<T>>(kChannels == 3 ? &YccKernels<T>::toYccC3 : &YccKernels<T>::toYccAC4, img, isa);
}

// The fourth-sample rule differs from the forward direction for 16s: RGBToYCC keeps it and this
// zeroes it, so an in-place AC4 round trip loses that sample.
template <class T, int kChannels>
void YCCToRGB(const Interleaved2<T>& img, Isa isa) {
    Run<T, kChannels, kToRgbAlpha<T>>(kChannels == 3 ? &YccKernels<T>::toRgbC3 : &YccKernels<T>::toRgbAC4, img, isa);
}

// Explicit instantiation lets callers that see just the declarations in ycc_forms.h link; it has
// to stay inside this namespace, after the definitions.
#define MOXCC_YCC_DRIVERS(T)                                            \
    template void RGBToYCC<T, 3>(const Interleaved2<T>&, Isa);          \
    template void RGBToYCC<T, 4>(const Interleaved2<T>&, Isa);          \
    template void YCCToRGB<T, 3>(const Interleaved2<T>&, Isa);          \
    template void YCCToRGB<T, 4>(const Interleaved2<T>&, Isa);
MOXCC_YCC_DRIVERS(uint8_t)
MOXCC_YCC_DRIVERS(uint16_t)
MOXCC_YCC_DRIVERS(int16_t)
MOXCC_YCC_DRIVERS(float)
#undef MOXCC_YCC_DRIVERS

}  // namespace moxcc::hue_gray

using namespace moxcc;
using moxcc::InterleavedExport;
using hue_gray::RGBToYCC;
using moxcc::StepUnit;
using hue_gray::YCCToRGB;

extern "C" {

// 8u: byte steps; 16-bit and 32f: each byte step shifted into elements.
MOXCC_API Status moxiRGBToYCC_8u_C3R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    // White (255, 255, 255) gives Y = ((4177410 >> 10) * 2921) >> 16 = 181, with C1 = 156 and C2 =
    // 137, so luma never reaches 255.
    return InterleavedExport<RGBToYCC<uint8_t, 3>, StepUnit::kBytes>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiRGBToYCC_8u_AC4R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<RGBToYCC<uint8_t, 4>, StepUnit::kBytes>(src, srcStep, dst, dstStep, roi);
}
// Black gives (0, 40092, 35209): the offsets 0.5, 40092.5 and 35209.5 truncated.
MOXCC_API Status moxiRGBToYCC_16u_C3R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<RGBToYCC<uint16_t, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiRGBToYCC_16u_AC4R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<RGBToYCC<uint16_t, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
// The result depends on the column: at width 10, pixels 0 to 7 are rounded by the block rule and 8
// and 9 take the tail rule. Converting a row in pieces whose widths are not multiples of 4 can
// therefore change samples.
MOXCC_API Status moxiRGBToYCC_16s_C3R(const int16_t* src, int srcStep, int16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<RGBToYCC<int16_t, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
// Y' starts from the G product here and from the R product in C3, so block columns can differ in
// the last bit between the layouts.
MOXCC_API Status moxiRGBToYCC_16s_AC4R(const int16_t* src, int srcStep, int16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<RGBToYCC<int16_t, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
// Nothing is clamped: input outside 0..1 can give output outside it.
MOXCC_API Status moxiRGBToYCC_32f_C3R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<RGBToYCC<float, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiRGBToYCC_32f_AC4R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<RGBToYCC<float, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}

// Neutral (181, 156, 137) makes both chroma terms 0, so each output is (5564 * 181) >> 12 = 245;
// white does not survive a round trip.
MOXCC_API Status moxiYCCToRGB_8u_C3R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<YCCToRGB<uint8_t, 3>, StepUnit::kBytes>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiYCCToRGB_8u_AC4R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<YCCToRGB<uint8_t, 4>, StepUnit::kBytes>(src, srcStep, dst, dstStep, roi);
}
// Bright luma saturates: neutral Y = 65535 scales to about 89022 and is clamped to 65535.
MOXCC_API Status moxiYCCToRGB_16u_C3R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<YCCToRGB<uint16_t, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiYCCToRGB_16u_AC4R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<YCCToRGB<uint16_t, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
// Every column follows one rule in this direction, so the width does not affect a pixel's result.
MOXCC_API Status moxiYCCToRGB_16s_C3R(const int16_t* src, int srcStep, int16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<YCCToRGB<int16_t, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiYCCToRGB_16s_AC4R(const int16_t* src, int srcStep, int16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<YCCToRGB<int16_t, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiYCCToRGB_32f_C3R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<YCCToRGB<float, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
// The only YCC to RGB export that leaves the destination's fourth sample as it was; the integer
// ones write 0.
MOXCC_API Status moxiYCCToRGB_32f_AC4R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<YCCToRGB<float, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}

}  // extern "C"
