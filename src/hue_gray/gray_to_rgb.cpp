// Grey to RGB: the kernel sets, the driver and the exports (checks: src,
// dst, width, height; byte steps as they are).
#include "hue_gray/gray_to_rgb.h"

#include <bit>

#include "common/checks.h"
#include "moxcc.h"

namespace moxcc::hue_gray {

namespace {

// The VBMI code path: the 8-bit kernels, whose byte layouts move by vpermb.
template <class T>
constexpr std::optional<GrayToRgbKernels<T>> VbmiSet() {
    // The branch is chosen at compile time and the other one is discarded, so the 16- and 32-bit
    // types never name an avx512vbmi row. Those rows are instantiated for uint8_t alone, and a
    // plain if would leave references that cannot link.
    if constexpr (std::is_same_v<T, uint8_t>) {
        return GrayToRgbKernels<T>{.c3 = avx512vbmi::GrayToRGBRow<T, 3>, .c4 = avx512vbmi::GrayToRGBRow<T, 4>};
    } else {
        return std::nullopt;
    }
}

// One constant table per sample type, holding pointers to rows defined in other source files. A
// new T therefore needs its explicit instantiation beside the base and the avx512 kernels before
// this links.
template <class T>
constexpr KernelSets<GrayToRgbKernels<T>> kGrayToRgbKernels = {
    .base = {.c3 = base::GrayToRGBRow<T, 3>, .c4 = base::GrayToRGBRow<T, 4>},
    .avx512 = {.c3 = avx512::GrayToRGBRow<T, 3>, .c4 = avx512::GrayToRGBRow<T, 4>},
    .avx512vbmi = VbmiSet<T>(),
};

}  // namespace

template <class T, int kChannels>
void GrayToRGB(const Interleaved2<T>& img, T alpha, Isa isa) {
    const GrayToRgbKernels<T>& k = kGrayToRgbKernels<T>.Select(isa);
    // Both layouts share one signature, so the choice is made once per call and the row loop stays
    // the same for C3 and C4.
    const GrayToRgbRow<T> row = kChannels == 3 ? k.c3 : k.c4;
    // Width counts pixels, not samples: with width 5 a C4 row reads 5 grey samples and writes 20.
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { row(s[0], d[0], img.width, alpha); });
}

// The driver's body is visible only in this file, so other files can link just these six forms.
// The uint32_t pair serves the float exports.
template void GrayToRGB<uint8_t, 3>(const Interleaved2<uint8_t>&, uint8_t, Isa);
template void GrayToRGB<uint8_t, 4>(const Interleaved2<uint8_t>&, uint8_t, Isa);
template void GrayToRGB<uint16_t, 3>(const Interleaved2<uint16_t>&, uint16_t, Isa);
template void GrayToRGB<uint16_t, 4>(const Interleaved2<uint16_t>&, uint16_t, Isa);
template void GrayToRGB<uint32_t, 3>(const Interleaved2<uint32_t>&, uint32_t, Isa);
template void GrayToRGB<uint32_t, 4>(const Interleaved2<uint32_t>&, uint32_t, Isa);

}  // namespace moxcc::hue_gray

using namespace moxcc;

namespace {

// The checks, then the driver; float samples travel as their bits.
template <int kChannels, class S, class T>
Status GrayToRgbExport(const S* src, int srcStep, S* dst, int dstStep, RoiSize roi, T alpha) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), [&](Isa isa) {
        // S comes from the pointers and T from alpha. They differ only for float images, where
        // float and uint32_t are both four bytes wide, so steps and width hold unchanged.
        hue_gray::GrayToRGB<T, kChannels>({.src = Interleaved(reinterpret_cast<const T*>(src), srcStep),
                                           .dst = Interleaved(reinterpret_cast<T*>(dst), dstStep),
                                           .width = roi.width,
                                           .height = roi.height},
                                          alpha, isa);
    });
}

}  // namespace

extern "C" {

MOXCC_API Status moxiGrayToRGB_8u_C1C3R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    // C3 has no fourth sample; this zero only fixes T. A bare 0 would deduce int, which has no
    // kernels.
    return GrayToRgbExport<3>(src, srcStep, dst, dstStep, roi, uint8_t{0});
}
MOXCC_API Status moxiGrayToRGB_8u_C1C4R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi,
                                        uint8_t alpha) {
    return GrayToRgbExport<4>(src, srcStep, dst, dstStep, roi, alpha);
}
MOXCC_API Status moxiGrayToRGB_16u_C1C3R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    return GrayToRgbExport<3>(src, srcStep, dst, dstStep, roi, uint16_t{0});
}
MOXCC_API Status moxiGrayToRGB_16u_C1C4R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi,
                                         uint16_t alpha) {
    return GrayToRgbExport<4>(src, srcStep, dst, dstStep, roi, alpha);
}
MOXCC_API Status moxiGrayToRGB_32f_C1C3R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi) {
    return GrayToRgbExport<3>(src, srcStep, dst, dstStep, roi, uint32_t{0});
}
MOXCC_API Status moxiGrayToRGB_32f_C1C4R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi,
                                         float alpha) {
    // The bits are kept, not the number: 1.0f travels as 0x3F800000, where a numeric conversion
    // would store the integer 1.
    return GrayToRgbExport<4>(src, srcStep, dst, dstStep, roi, std::bit_cast<uint32_t>(alpha));
}

}  // extern "C"
