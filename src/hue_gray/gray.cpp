// Colour to grey: the kernel sets, the driver and the exports (checks: src,
// dst, width, height; the weights pointer is not checked, null selects
// DefaultGrayWeights). Each RGBToGray export is its ColorToGray twin
// without weights.
#include "hue_gray/gray_forms.h"
#include "moxcc.h"

namespace moxcc::hue_gray {

namespace {

// The VBMI code path: the 8-bit kernels, whose byte layouts move by vpermb.
template <class T>
constexpr std::optional<GrayKernels<T>> VbmiSet() {
    // The discarded branch is never instantiated for other types, which matters because only the
    // uint8_t rows exist in the avx512vbmi namespace; naming them for float would leave symbols
    // the linker cannot find.
    if constexpr (std::is_same_v<T, uint8_t>) {
        return GrayKernels<T>{.c3 = avx512vbmi::ColorToGrayRow<T, 3>, .ac4 = avx512vbmi::ColorToGrayRow<T, 4>};
    } else {
        return std::nullopt;
    }
}

// One table per sample type, built at compile time. All the sets must give the same bytes for the
// same call, since only speed may depend on the instruction set.
template <class T>
constexpr KernelSets<GrayKernels<T>> kGrayKernels = {
    .base = {.c3 = base::ColorToGrayRow<T, 3>, .ac4 = base::ColorToGrayRow<T, 4>},
    .avx512 = {.c3 = avx512::ColorToGrayRow<T, 3>, .ac4 = avx512::ColorToGrayRow<T, 4>},
    .avx512vbmi = VbmiSet<T>(),
};

// The weights of a call as its kernels take them, read once.
template <class T, int kChannels>
GrayWeightsFor<T> WeightsFor(const GrayWeightsArg<T>* weights) {
    // kChannels matters only for 8u, where C3 rounds the factor sum in single precision and AC4 in
    // double. With w 2^15 = 0.5 - 2^-25 the float sum rounds up to 1 and gives q = 1, while the
    // double sum stays below 1 and gives q = 0.
    if constexpr (std::is_same_v<T, uint8_t>) {
        // A weight of 0.5 gives 16384.5, truncated to q = 16384. A weight of 2.0 gives q = 65536
        // for the tail, but 65535 as the body's 16-bit factor.
        return gray::Factors8u<kChannels>(weights);
    } else {
        // Also finds the first NaN weight here, so that FloatGray has it at hand for a NaN result
        // instead of searching the weights at each pixel.
        return gray::FloatWeights(weights);
    }
}

}  // namespace

// Rows from the first. A source and destination sharing memory other than
// from the same start with the same step take the base rows (pixel by
// pixel, in the documented order).
template <class T, int kChannels>
void ColorToGray(const Interleaved2<T>& img, const GrayWeightsArg<T>* weights, Isa isa) {
    // Held by value and computed before any row is written, so a destination that overlaps the
    // weights array cannot change the weights halfway through the image.
    const GrayWeightsFor<T> w = WeightsFor<T, kChannels>(weights);
    // The base row stores one grey sample before it loads the next pixel. A vector block loads
    // many pixels before storing, so on overlapping memory it would read samples the base order
    // has already overwritten.
    const GrayKernels<T>& k = SharesMemory(img, kChannels, 1, 1) ? kGrayKernels<T>.base : kGrayKernels<T>.Select(isa);
    const GrayRow<T> row = kChannels == 3 ? k.c3 : k.ac4;
    // The kernel must run once per row, even if the rows are contiguous: the column splits restart
    // at each row's first pixel, and 64f looks at each row's own destination address. Joining rows
    // would change low bits of the results.
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { row(s[0], d[0], img.width, w); });
}

// The header only declares the driver, so these explicit instantiations provide the definitions
// other translation units link to. A new sample type needs a line here and in the kernel sources.
#define MOXCC_GRAY_DRIVERS(T)                                                               \
    template void ColorToGray<T, 3>(const Interleaved2<T>&, const GrayWeightsArg<T>*, Isa); \
    template void ColorToGray<T, 4>(const Interleaved2<T>&, const GrayWeightsArg<T>*, Isa);
MOXCC_GRAY_DRIVERS(uint8_t)
MOXCC_GRAY_DRIVERS(uint16_t)
MOXCC_GRAY_DRIVERS(int16_t)
MOXCC_GRAY_DRIVERS(float)
MOXCC_GRAY_DRIVERS(double)
#undef MOXCC_GRAY_DRIVERS

}  // namespace moxcc::hue_gray

using namespace moxcc;

namespace {

// The body of a grey export: the checks, then the driver with the steps in
// unit U (16s: shifted into elements; the others: bytes).
template <class T, int kChannels, moxcc::StepUnit U>
Status GrayExport(const T* src, int srcStep, T* dst, int dstStep, RoiSize roi,
                  const hue_gray::GrayWeightsArg<T>* weights) {
    // The lambda holds the conversion back until the checks have passed, and then receives the
    // instruction set that selects the kernels.
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), [&](Isa isa) {
        hue_gray::ColorToGray<T, kChannels>({.src = moxcc::InterleavedBy<U>(src, srcStep),
                                             .dst = moxcc::InterleavedBy<U>(dst, dstStep),
                                             .width = roi.width,
                                             .height = roi.height},
                                            weights, isa);
    });
}

constexpr auto kBytes = moxcc::StepUnit::kBytes;
// Only the int16_t exports pass this unit. GrayExport has no default for U, so a new export has to
// choose one.
constexpr auto kShifted = moxcc::StepUnit::kShifted;

}  // namespace

extern "C" {

MOXCC_API Status moxiColorToGray_8u_C3C1R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi,
                                          const float* weights) {
    return GrayExport<uint8_t, 3, kBytes>(src, srcStep, dst, dstStep, roi, weights);
}
MOXCC_API Status moxiColorToGray_8u_AC4C1R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi,
                                           const float* weights) {
    return GrayExport<uint8_t, 4, kBytes>(src, srcStep, dst, dstStep, roi, weights);
}
// The column decides the rounding order: at width 20, pixels 0 to 15 take GFirst and 16 to 19 take
// RFirst.
MOXCC_API Status moxiColorToGray_16u_C3C1R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi,
                                           const float* weights) {
    return GrayExport<uint16_t, 3, kBytes>(src, srcStep, dst, dstStep, roi, weights);
}
// Body and tail are both RFirst here, so the split has no effect on the result.
MOXCC_API Status moxiColorToGray_16u_AC4C1R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep,
                                            RoiSize roi, const float* weights) {
    return GrayExport<uint16_t, 4, kBytes>(src, srcStep, dst, dstStep, roi, weights);
}
// Clamping happens on the unsigned scale before 32768 is subtracted, so three zero weights give
// -32768, not 0.
MOXCC_API Status moxiColorToGray_16s_C3C1R(const int16_t* src, int srcStep, int16_t* dst, int dstStep, RoiSize roi,
                                           const float* weights) {
    return GrayExport<int16_t, 3, kShifted>(src, srcStep, dst, dstStep, roi, weights);
}
MOXCC_API Status moxiColorToGray_16s_AC4C1R(const int16_t* src, int srcStep, int16_t* dst, int dstStep, RoiSize roi,
                                            const float* weights) {
    return GrayExport<int16_t, 4, kShifted>(src, srcStep, dst, dstStep, roi, weights);
}
// With GFirst in every column, neither the width nor the address affects a result.
MOXCC_API Status moxiColorToGray_32f_C3C1R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi,
                                           const float* weights) {
    return GrayExport<float, 3, kBytes>(src, srcStep, dst, dstStep, roi, weights);
}
MOXCC_API Status moxiColorToGray_32f_AC4C1R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi,
                                            const float* weights) {
    return GrayExport<float, 4, kBytes>(src, srcStep, dst, dstStep, roi, weights);
}
// Takes double weights, unlike the other sample types. The low bits can depend on whether bit 3 of
// a row's destination address is set.
MOXCC_API Status moxiColorToGray_64f_C3C1R(const double* src, int srcStep, double* dst, int dstStep, RoiSize roi,
                                           const double* weights) {
    return GrayExport<double, 3, kBytes>(src, srcStep, dst, dstStep, roi, weights);
}
// At width 5, a row with address bit 3 clear has n = 5, so pixel 4 is Unfused; with the bit set, n
// = 4 and every pixel is GFirst.
MOXCC_API Status moxiColorToGray_64f_AC4C1R(const double* src, int srcStep, double* dst, int dstStep, RoiSize roi,
                                            const double* weights) {
    return GrayExport<double, 4, kBytes>(src, srcStep, dst, dstStep, roi, weights);
}

// Null selects the stored Q15 integers directly, with no float conversion, so C3 and AC4 share the
// same default factors.
MOXCC_API Status moxiRGBToGray_8u_C3C1R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    return GrayExport<uint8_t, 3, kBytes>(src, srcStep, dst, dstStep, roi, nullptr);
}
MOXCC_API Status moxiRGBToGray_8u_AC4C1R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    return GrayExport<uint8_t, 4, kBytes>(src, srcStep, dst, dstStep, roi, nullptr);
}
// For the types other than 8u, null is resolved in FloatWeights, through WeightsOrDefault.
MOXCC_API Status moxiRGBToGray_16u_C3C1R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    return GrayExport<uint16_t, 3, kBytes>(src, srcStep, dst, dstStep, roi, nullptr);
}
MOXCC_API Status moxiRGBToGray_16u_AC4C1R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep,
                                          RoiSize roi) {
    return GrayExport<uint16_t, 4, kBytes>(src, srcStep, dst, dstStep, roi, nullptr);
}
MOXCC_API Status moxiRGBToGray_16s_C3C1R(const int16_t* src, int srcStep, int16_t* dst, int dstStep, RoiSize roi) {
    return GrayExport<int16_t, 3, kShifted>(src, srcStep, dst, dstStep, roi, nullptr);
}
MOXCC_API Status moxiRGBToGray_16s_AC4C1R(const int16_t* src, int srcStep, int16_t* dst, int dstStep, RoiSize roi) {
    return GrayExport<int16_t, 4, kShifted>(src, srcStep, dst, dstStep, roi, nullptr);
}
MOXCC_API Status moxiRGBToGray_32f_C3C1R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi) {
    return GrayExport<float, 3, kBytes>(src, srcStep, dst, dstStep, roi, nullptr);
}
MOXCC_API Status moxiRGBToGray_32f_AC4C1R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi) {
    return GrayExport<float, 4, kBytes>(src, srcStep, dst, dstStep, roi, nullptr);
}

}  // extern "C"
